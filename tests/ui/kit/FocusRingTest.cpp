#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AppearanceScope.h"
#include "ui/kit/Brand.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/PaneControls.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SettingsForm.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"

namespace ordalux {
namespace {

// A focusable control of the kit: what is put in the window, and the widget in it that the
// keyboard reaches (made on screen for the dots).
struct Control {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QWidget*(QWidget* made)> stop = [](QWidget* made) { return made; };
};

std::vector<Control> kitControls() {
    auto sidebar = [](Sidebar::Look look) {
        auto* made = new Sidebar(look);
        made->addRow(QStringLiteral("display"), QStringLiteral("Desks"), QStringLiteral("desks"));
        made->addRow(QStringLiteral("gearshape"), QStringLiteral("Rules"), QStringLiteral("rules"));
        made->select(QStringLiteral("desks"));
        return made;
    };
    auto firstDot = [](QWidget* made) -> QWidget* { return static_cast<PageDots*>(made)->dot(0); };
    return {
        {"switch, off", [] { return new ToggleSwitch; }},
        {"switch, on",
         [] {
             auto* on = new ToggleSwitch;
             on->setChecked(true);
             return on;
         }},
        {"labelled switch", [] { return new LabelledSwitch(QStringLiteral("Hide other apps")); },
         [](QWidget* made) -> QWidget* { return static_cast<LabelledSwitch*>(made)->toggle(); }},
        {"switch row", [] { return switchRow(QStringLiteral("Enable Ordalux"), std::nullopt, true, {}); },
         [](QWidget* made) -> QWidget* { return rowSwitch(made); }},
        {"link", [] { return new LinkButton(QStringLiteral("Rename")); }},
        {"destructive link",
         [] { return new LinkButton(QStringLiteral("Delete"), LinkButton::Role::destructive); }},
        {"symbol button",
         [] { return new SymbolButton(QStringLiteral("xmark"), 9, Foreground::tertiary, QFont::Bold); }},
        {"add row", [] { return new AddRowButton(QStringLiteral("Add trigger")); }},
        {"round dot", [] { return new PageDots(4, PageDots::Style::round); }, firstDot},
        {"capsule dot", [] { return new PageDots(3, PageDots::Style::capsule); }, firstDot},
        {"push button", [] { return pushButton(QStringLiteral("Check for Updates…")); }},
        {"small push button", [] { return smallPushButton(QStringLiteral("Grant…")); }},
        {"prominent button",
         [] { return new ProminentButton(ProminentButton::Size::regular, QStringLiteral("Apply")); }},
        {"large prominent button",
         [] { return new ProminentButton(ProminentButton::Size::large, QStringLiteral("Continue")); }},
        {"sidebar row", [sidebar] { return sidebar(Sidebar::Look::list); }},
        {"inset sidebar row", [sidebar] { return sidebar(Sidebar::Look::inset); }},
    };
}

// A window of a button the keyboard starts from and the control under it, active and shown.
class Stage {
  public:
    explicit Stage(const Control& control) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        before = new QPushButton(QStringLiteral("Before"));
        made = control.make();
        column->addWidget(before);
        column->addSpacing(40);  // the ring round the button stays clear of the control's
        column->addWidget(made);
        column->addStretch(1);
        window.resize(320, 240);
        window.show();
        window.activateWindow();
        ready = QTest::qWaitForWindowActive(&window);
        stop = control.stop(made);
    }
    // The window's pixels around the control, where its ring is drawn.
    QImage around() {
        const QRect place(stop->mapTo(&window, QPoint(0, 0)), stop->size());
        return window.grab(place.adjusted(-6, -6, 6, 6)).toImage();
    }

    QWidget window;
    QPushButton* before = nullptr;
    QWidget* made = nullptr;
    QWidget* stop = nullptr;
    bool ready = false;
};

// Shows the window, 300 square, as the active one; whether it became so.
bool shownActive(QWidget& window) {
    window.resize(300, 300);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Where a widget lies in its window.
QRect placeInWindow(const QWidget* widget) {
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// How many pixels have about the ring's colour (its edges are blended with what is around).
int ringPixels(const QImage& image, const QColor& ring) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - ring.red()) + std::abs(pixel.green() - ring.green()) +
                    std::abs(pixel.blue() - ring.blue()) <=
                60)
                ++count;
        }
    return count;
}

// Every control of the kit that takes the keyboard is reached by Tab and then looks different:
// a ring of the accent colour of the appearance comes round it, in light and in dark.
TEST(FocusRing, EveryFocusableKitControlLooksDifferentWithTheKeyboardOnIt) {
    AppearanceScope scope;
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        scope.set(appearance);
        for (const Control& control : kitControls()) {
            SCOPED_TRACE(std::string(control.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            Stage stage(control);
            ASSERT_TRUE(stage.ready);
            ASSERT_NE(stage.stop, nullptr);
            stage.before->setFocus(Qt::TabFocusReason);
            const QImage away = stage.around();
            QTest::keyClick(stage.before, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), stage.stop);
            const QImage onIt = stage.around();
            EXPECT_NE(onIt, away);
            EXPECT_GE(
                ringPixels(onIt, brand::accent(appearance)) - ringPixels(away, brand::accent(appearance)),
                24);
        }
    }
}

// A click acts on a button and leaves the keyboard where it was: no ring comes up under the
// pointer, so Space never acts on a control the user cannot see the keyboard on.
TEST(FocusRing, AClickOnAButtonActsAndLeavesTheKeyboardWhereItWas) {
    for (const Control& control : kitControls()) {
        const bool isButton = [&] {
            Stage probe(control);
            return qobject_cast<QAbstractButton*>(probe.stop) != nullptr;
        }();
        if (!isButton) continue;  // the sidebars take a click's focus: the arrows act on them next
        SCOPED_TRACE(control.name);
        Stage stage(control);
        ASSERT_TRUE(stage.ready);
        stage.before->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(static_cast<QAbstractButton*>(stage.stop), &QAbstractButton::clicked);
        QTest::mouseClick(stage.stop, Qt::LeftButton, {}, QRect(QPoint(0, 0), stage.stop->size()).center());
        EXPECT_EQ(clicked.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), stage.before);
        const QWidget* ring = focusring::shownRing(&stage.window);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(placeInWindow(ring).contains(placeInWindow(stage.before)));
        EXPECT_FALSE(placeInWindow(ring).intersects(placeInWindow(stage.stop)));
    }
}

// A page taller than its view: a link at its top, then a destructive link past the first screenful.
struct TallPage {
    PaneScroll* scroll;
    LinkButton* before;
    LinkButton* link;
};
TallPage tallPage(QWidget& pane, const QString& linkText) {
    auto* scroll = new PaneScroll(&pane);
    QVBoxLayout* stack = scroll->freshContent();
    auto* before = new LinkButton(QStringLiteral("Before"));
    auto* room = new QWidget;
    room->setFixedHeight(900);
    auto* link = new LinkButton(linkText, LinkButton::Role::destructive);
    stack->addWidget(before);
    stack->addWidget(room);
    stack->addWidget(link);
    return {scroll, before, link};
}

// A control the page was scrolled away from (the wheel) keeps the keyboard but not in sight: a
// key then only brings it back into view, and acts once it shows.
TEST(FocusRing, AKeyForAControlScrolledOutOfViewOnlyScrollsItBack) {
    QWidget pane;
    const auto [scroll, before, link] = tallPage(pane, QStringLiteral("Delete"));
    pane.resize(300, 200);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    QSignalSpy clicked(link, &QAbstractButton::clicked);
    QScrollBar* bar = scroll->verticalScrollBar();

    // Tab scrolls it into view.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), link);
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(scroll->viewport()->rect().contains(
        QRect(link->mapTo(scroll->viewport(), QPoint(0, 0)), link->size())));

    bar->setValue(0);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 0);
    EXPECT_TRUE(scroll->viewport()->rect().contains(
        QRect(link->mapTo(scroll->viewport(), QPoint(0, 0)), link->size())));
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 1);
}

// A control given the keyboard while its window is not the active one comes into view in its page:
// handed over while another window has the keyboard, or given back by a sheet over the window as
// it goes, after its answer moved the page away (a list redrawn). The window tells the focus of
// its activation then, not of the control; the first key acts on the control.
TEST(FocusRing, AControlGivenTheKeyboardWhileItsWindowIsNotActiveIsScrolledIntoView) {
    struct Giving {
        const char* name;
        std::function<void(QWidget& window, QScrollBar* page, QWidget* control)> give;
    };
    const std::vector<Giving> givings{
        {"handed over behind another window",
         [](QWidget& window, QScrollBar*, QWidget* control) {
             QWidget other;
             ASSERT_TRUE(shownActive(other));
             focusring::give(control);
             other.hide();
             window.activateWindow();
         }},
        {"given back by a sheet",
         [](QWidget& window, QScrollBar* page, QWidget* control) {
             // Asked from the control, which Tab brought into view.
             control->setFocus(Qt::TabFocusReason);
             QApplication::processEvents();
             bool answered = false;
             auto* sheet = confirmDestructive(&window, QStringLiteral("Delete this?"), QString(),
                                              QStringLiteral("Delete"), [page, &answered] {
                                                  page->setValue(0);
                                                  answered = true;
                                              });
             sheet->returnFocusTo(control, control->parentWidget());
             ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
             sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton"))->click();
             ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }));
         }},
    };
    for (const Giving& giving : givings) {
        SCOPED_TRACE(giving.name);
        QWidget pane;
        const auto [scroll, before, link] = tallPage(pane, QStringLiteral("Remove"));
        ASSERT_TRUE(shownActive(pane));
        before->setFocus(Qt::TabFocusReason);
        QScrollBar* bar = scroll->verticalScrollBar();
        const auto inView = [&] {
            return scroll->viewport()->rect().contains(
                QRect(link->mapTo(scroll->viewport(), QPoint(0, 0)), link->size()));
        };

        giving.give(pane, bar, link);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() == link && inView(); }));
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_TRUE(inView());
        QSignalSpy clicked(link, &QAbstractButton::clicked);
        QTest::keyClick(link, Qt::Key_Space);
        EXPECT_EQ(clicked.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A page without a sideways scroll bar never moves sideways to bring a control into view, also
// when its content is wider than the view (a row that cannot give way): the keyboard moved on, by
// Tab or handed over from a key (as the arrows along a row do), scrolls it up and down only, and a
// key then acts on the control at once, as nothing would show more of it.
TEST(FocusRing, BringingAControlIntoViewNeverMovesAPageSideways) {
    struct Move {
        const char* name;
        std::function<void(QWidget* from, QWidget* to)> make;
    };
    const std::vector<Move> moves{
        {"Tab", [](QWidget* from, QWidget*) { QTest::keyClick(from, Qt::Key_Tab); }},
        {"handed over", [](QWidget*, QWidget* to) { to->setFocus(Qt::TabFocusReason); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        QWidget pane;
        auto* scroll = new PaneScroll(&pane);
        QVBoxLayout* stack = scroll->freshContent();
        auto* before = new LinkButton(QStringLiteral("Before"));
        auto* room = new QWidget;
        room->setFixedHeight(900);
        auto* row = new QWidget;
        auto* across = new QHBoxLayout(row);
        auto* wide = new QWidget;
        wide->setFixedWidth(500);
        auto* link = new LinkButton(QStringLiteral("Delete"), LinkButton::Role::destructive);
        across->addWidget(wide);
        across->addWidget(link);
        stack->addWidget(before);
        stack->addWidget(room);
        stack->addWidget(row);
        pane.resize(300, 200);
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
        ASSERT_GT(scroll->widget()->width(), scroll->viewport()->width());
        QSignalSpy clicked(link, &QAbstractButton::clicked);

        before->setFocus(Qt::TabFocusReason);
        move.make(before, link);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
        QTest::keyClick(link, Qt::Key_Space);
        EXPECT_EQ(clicked.size(), 1);
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    }
}

// A part built anew by a key on one of its controls (a pane redrawn after a switch) gives the
// keyboard back to the control that stands for that one, which shows it.
TEST(FocusRing, APartBuiltAnewGivesTheKeyboardBackToTheControlInItsPlace) {
    QWidget pane;
    auto* scroll = new PaneScroll(&pane);
    std::vector<bool> states{false, false, false};
    std::function<void()> build = [&] {
        const auto kept = focusring::KeptFocus::liftFrom(scroll->widget());
        QVBoxLayout* stack = scroll->freshContent();
        for (std::size_t i = 0; i < states.size(); ++i) {
            auto* toggle = new ToggleSwitch;
            toggle->setAccessibleName(QString::number(i));
            toggle->setChecked(states[i]);
            QObject::connect(toggle, &QAbstractButton::toggled, toggle, [&states, &build, i](bool on) {
                states[i] = on;
                build();
            });
            stack->addWidget(toggle);
        }
        kept.giveBackIn(scroll->widget());
    };
    build();
    ASSERT_TRUE(shownActive(pane));
    auto toggles = [&] { return scroll->widget()->findChildren<ToggleSwitch*>(); };
    toggles().at(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->accessibleName(), QStringLiteral("1"));
    EXPECT_TRUE(toggles().contains(static_cast<ToggleSwitch*>(focus)));
    const QWidget* ring = focusring::shownRing(&pane);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(placeInWindow(ring).contains(placeInWindow(focus)));
}

// A part built anew while another window has the focus (a sheet over its own, another of the
// program's windows) keeps the keyboard's place in its window: back there, the keyboard is on
// the control that stands for the one it was on, not on the window's first control.
TEST(FocusRing, APartBuiltAnewBehindAnotherWindowKeepsTheKeyboardsPlaceInItsWindow) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new ToggleSwitch);  // the window's first control, outside the part
    auto* host = new QWidget;
    column->addWidget(host);
    auto* scroll = new PaneScroll(host);
    std::function<void()> build = [&] {
        const auto kept = focusring::KeptFocus::liftFrom(scroll->widget());
        QVBoxLayout* stack = scroll->freshContent();
        for (const char* title : {"Rename", "Delete"})
            stack->addWidget(new LinkButton(QString::fromUtf8(title)));
        kept.giveBackIn(scroll->widget());
    };
    build();
    ASSERT_TRUE(shownActive(window));
    scroll->widget()->findChildren<LinkButton*>().back()->setFocus(Qt::TabFocusReason);

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    build();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* focus = qobject_cast<LinkButton*>(QApplication::focusWidget());
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(scroll->widget()->isAncestorOf(focus));
    EXPECT_EQ(focus->text(), QStringLiteral("Delete"));
}

// A named button that a key retitles (Edit that became Done) is still the control the keyboard
// was on, also when the part built anew holds a control more before it.
TEST(FocusRing, ANamedControlRetitledByItsKeyKeepsTheKeyboard) {
    QWidget pane;
    auto* scroll = new PaneScroll(&pane);
    bool editing = false;
    std::function<void()> build = [&] {
        const auto kept = focusring::KeptFocus::liftFrom(scroll->widget());
        QVBoxLayout* stack = scroll->freshContent();
        stack->addWidget(new ToggleSwitch);
        if (editing) stack->addWidget(new LinkButton(QStringLiteral("Add app")));
        auto* edit = pushButton(editing ? QStringLiteral("Done") : QStringLiteral("Edit"));
        edit->setObjectName(QStringLiteral("edit"));
        QObject::connect(edit, &QPushButton::clicked, edit, [&] {
            editing = !editing;
            build();
        });
        stack->addWidget(edit);
        kept.giveBackIn(scroll->widget());
    };
    build();
    ASSERT_TRUE(shownActive(pane));
    scroll->widget()->findChild<QPushButton*>(QStringLiteral("edit"))->setFocus(Qt::TabFocusReason);
    for (const char* title : {"Done", "Edit", "Done"}) {
        SCOPED_TRACE(title);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        auto* edit = scroll->widget()->findChild<QPushButton*>(QStringLiteral("edit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(title));
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

// A part that keeps some controls and puts the ones it made anew before them in the window's
// Tab order (a row too long to make again) stands after those in Qt's focus chain. A control
// that is gone is stood for by the one at its place in the order Tab walks, not in the chain's
// order from the part.
TEST(FocusRing, AControlGoneIsStoodForByTheOneAtItsPlaceInTheTabOrder) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    auto* host = new QWidget;
    column->addWidget(host);
    auto* scroll = new PaneScroll(host);
    QVBoxLayout* stack = scroll->freshContent();
    stack->addWidget(new LinkButton(QStringLiteral("One")));
    auto* keptLink = new LinkButton(QStringLiteral("Kept"));
    stack->addWidget(keptLink);
    ASSERT_TRUE(shownActive(window));
    scroll->widget()->findChildren<LinkButton*>().front()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(static_cast<LinkButton*>(QApplication::focusWidget())->text(), QStringLiteral("One"));

    // Rebuilt: "One" goes, "Two" comes in its place, and the kept link stays.
    const auto kept = focusring::KeptFocus::liftFrom(scroll->widget());
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (item->widget() != keptLink) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    auto* two = new LinkButton(QStringLiteral("Two"));
    stack->addWidget(two);
    stack->addWidget(keptLink);
    QWidget::setTabOrder(before, two);
    kept.giveBackIn(scroll->widget());
    EXPECT_EQ(QApplication::focusWidget(), two);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), keptLink);
}

// A row gone with the keyboard on one of its controls (Remove pressed on it) leaves the keyboard
// on the same control of the row that took its place, else of the row before it (the last row
// removed); never on what moved up into its place among the Tab stops, the switch below the
// list, which the next Space would flip.
TEST(FocusRing, AControlGoneWithItsRowIsStoodForByTheSameControlOfANeighbouringRow) {
    struct Case {
        int removed;
        const char* landsOn;  // the row whose Remove has the keyboard then
    };
    for (const Case c : {Case{2, "B"}, Case{1, "C"}, Case{0, "B"}}) {
        SCOPED_TRACE(c.removed);
        QWidget pane;
        auto* scroll = new PaneScroll(&pane);
        std::vector<QString> rows{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        std::function<void()> build = [&] {
            const auto kept = focusring::KeptFocus::liftFrom(scroll->widget());
            QVBoxLayout* stack = scroll->freshContent();
            for (const QString& name : rows) {
                auto* row = new QWidget;
                auto* line = new QHBoxLayout(row);
                line->addWidget(new ToggleSwitch);
                auto* remove = new LinkButton(QStringLiteral("Remove"), LinkButton::Role::destructive);
                remove->setProperty("row", name);
                QObject::connect(remove, &QAbstractButton::clicked, remove, [&rows, &build, name] {
                    std::erase(rows, name);
                    build();
                });
                line->addWidget(remove);
                stack->addWidget(row);
            }
            auto* below = new ToggleSwitch;
            below->setAccessibleName(QStringLiteral("Below the list"));
            stack->addWidget(below);
            kept.giveBackIn(scroll->widget());
        };
        build();
        ASSERT_TRUE(shownActive(pane));
        scroll->widget()->findChildren<LinkButton*>().at(c.removed)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        ASSERT_EQ(rows.size(), 2u);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(scroll->widget()->isAncestorOf(focus));
        EXPECT_EQ(focus->property("row").toString(), QString::fromUtf8(c.landsOn))
            << focus->accessibleName().toStdString();
    }
}

}  // namespace
}  // namespace ordalux
