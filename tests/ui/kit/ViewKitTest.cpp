#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/presets/PresetCatalog.h"
#include "support/AppearanceScope.h"
#include "ui/kit/Brand.h"
#include "ui/kit/BuildInfo.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/kit/WindowFrames.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {
namespace {

TEST(Brand, ColoursFollowTheAppearanceOfThePaletteAndExistingWidgetsRepaintWithThem) {
    EXPECT_EQ(brand::accent(Appearance::dark), QColor(143, 182, 203));
    EXPECT_EQ(brand::accent(Appearance::light), QColor(76, 117, 139));
    EXPECT_EQ(brand::accentDim(Appearance::dark), QColor(94, 126, 144));
    EXPECT_EQ(brand::accentDim(Appearance::light), QColor(61, 90, 107));

    AppearanceScope scope;
    scope.set(Appearance::light);
    QWidget window;
    auto& label =
        *new StyledLabel(QStringLiteral("x"), textFont(TextStyle::body), Foreground::accent, &window);
    ProminentButton button(ProminentButton::Size::panel);
    button.setTitle(QStringLiteral("Restore Now"));
    button.resize(200, 30);
    button.show();
    EXPECT_EQ(currentAppearance(), Appearance::light);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), brand::accent(Appearance::light));
    // A solid stretch of the accent fill, away from the title and the rounded corners.
    EXPECT_EQ(button.grab().toImage().pixelColor(4, 15), brand::accent(Appearance::light));

    scope.set(Appearance::dark);  // the same widgets, not made again
    EXPECT_EQ(currentAppearance(), Appearance::dark);
    EXPECT_EQ(brand::accent(), brand::accent(Appearance::dark));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), brand::accent(Appearance::dark));
    EXPECT_EQ(button.grab().toImage().pixelColor(4, 15), brand::accent(Appearance::dark));
}

// The one prominent button in its three sizes: the two it draws show the accent (the panel's
// fill dims while disabled, the onboarding's keeps it); the pane's is the style's push button in
// the accent colours. The panel's takes no focus (its window never takes the keyboard); the
// others take it from the keyboard, like every button of the kit.
TEST(ProminentButton, EachSizeKeepsTheLookOfTheControlsAroundIt) {
    AppearanceScope scope;
    scope.set(Appearance::light);
    const QColor accent = brand::accent(Appearance::light);
    struct Case {
        ProminentButton::Size size;
        Qt::FocusPolicy focus;
        int height;  // 0: the style's
        bool fillDimsWhenDisabled;
    };
    const Case cases[] = {{ProminentButton::Size::panel, Qt::NoFocus, 0, true},
                          {ProminentButton::Size::large, Qt::TabFocus, 28, false},
                          {ProminentButton::Size::regular, Qt::TabFocus, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        ProminentButton button(c.size, QStringLiteral("Apply"));
        EXPECT_EQ(button.focusPolicy(), c.focus);
        EXPECT_FALSE(button.autoDefault());
        if (c.height) {
            EXPECT_EQ(button.sizeHint().height(), c.height);
        }
        EXPECT_EQ(button.titleLabel() != nullptr, c.size == ProminentButton::Size::panel);
        if (c.size == ProminentButton::Size::regular) {
            EXPECT_EQ(button.palette().color(QPalette::Button), accent);
            const std::unique_ptr<QPushButton> neighbour(pushButton(QStringLiteral("Apply")));
            EXPECT_EQ(button.sizeHint(), neighbour->sizeHint());
            continue;
        }
        button.resize(120, 30);
        button.show();
        EXPECT_EQ(button.grab().toImage().pixelColor(4, 15), accent);
        button.setEnabled(false);
        const QColor disabled = button.grab().toImage().pixelColor(4, 15);
        EXPECT_EQ(disabled == accent, !c.fillDimsWhenDisabled)
            << disabled.name(QColor::HexArgb).toStdString();
    }
}

TEST(Brand, SecondaryAndTertiaryTextAreThePrimaryColourAtLowerOpacity) {
    const QColor primary = foregroundColor(Foreground::primary);
    const QColor secondary = foregroundColor(Foreground::secondary);
    const QColor tertiary = foregroundColor(Foreground::tertiary);
    EXPECT_EQ(secondary.rgb(), primary.rgb());
    EXPECT_NEAR(secondary.alphaF(), 0.55, 0.01);
    EXPECT_NEAR(tertiary.alphaF(), 0.3, 0.01);
}

TEST(Brand, FontsAreElevenPixelFixedPitch) {
    EXPECT_EQ(brand::keycapFont().pixelSize(), 11);
    EXPECT_EQ(brand::keycapFont().weight(), QFont::Medium);
    EXPECT_EQ(brand::dataFont().weight(), QFont::Normal);
    EXPECT_TRUE(QFontInfo(brand::dataFont()).fixedPitch());
}

TEST(BuildInfo, VersionFallsBackToDevWithoutOne) {
    EXPECT_EQ(BuildInfo::versionFrom(std::nullopt), "dev");
    EXPECT_EQ(BuildInfo::versionFrom(std::string()), "dev");
    EXPECT_EQ(BuildInfo::versionFrom(std::string("1.4.2")), "1.4.2");
    EXPECT_FALSE(BuildInfo::version().empty());
}

TEST(LinkButton, OnlyTheDestructiveRoleDrawsRed) {
    const Appearance appearance = currentAppearance();
    struct Case {
        LinkButton::Role role;
        QColor expected;
    };
    for (const Case& c : {Case{LinkButton::Role::none, brand::accent(appearance)},
                          Case{LinkButton::Role::cancel, brand::accent(appearance)},
                          Case{LinkButton::Role::destructive, brand::destructive(appearance)}}) {
        LinkButton button(QStringLiteral("Remove"), c.role);
        EXPECT_EQ(button.titleColor(), c.expected) << "role " << static_cast<int>(c.role);
    }
}

TEST(SettingsRow, ALongSubtitleWrapsAndGrowsTheRow) {
    SettingsRow plain(QStringLiteral("Title"), std::nullopt, nullptr);
    SettingsRow shortRow(QStringLiteral("Title"), QStringLiteral("Short"), nullptr);
    SettingsRow longRow(QStringLiteral("Title"),
                        QStringLiteral("A subtitle long enough that it cannot fit on one line of a row "
                                       "this narrow and has to wrap onto several lines instead"),
                        nullptr);
    EXPECT_EQ(plain.subtitleLabel(), nullptr);
    ASSERT_TRUE(longRow.hasHeightForWidth());
    EXPECT_GT(shortRow.heightForWidth(300), plain.heightForWidth(300));
    EXPECT_GT(longRow.heightForWidth(300), shortRow.heightForWidth(300));
}

// A single-line label that asks for its text shows all of it where its row has room, is cut
// where the row is short of room (so the row is no wider than it is given), and shows all of it
// again once the room is back.
TEST(StyledLabel, ASingleLineLabelThatAsksForItsTextGivesWayAndComesBack) {
    const QString text = QStringLiteral("An application with a rather long name");
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new StyledLabel(text, textFont(TextStyle::subheadline));
    label->setSingleLine(true, true);
    layout->addWidget(label);
    layout->addStretch(1);
    const int whole = QFontMetrics(label->font()).horizontalAdvance(text);
    EXPECT_LT(row.minimumSizeHint().width(), whole / 2);

    for (const int width : {whole + 100, whole / 2, whole + 100}) {
        SCOPED_TRACE(width);
        row.resize(width, 40);
        row.show();
        QApplication::processEvents();
        EXPECT_LE(label->width(), width);
        if (width > whole) {
            EXPECT_EQ(label->text().toStdString(), text.toStdString());
        } else {
            EXPECT_NE(label->text(), text);
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
        }
        EXPECT_EQ(label->fullText().toStdString(), text.toStdString());
    }
}

TEST(Motion, SpringCurveIsNormalisedMonotonicAndSizedByResponse) {
    const QEasingCurve curve = Motion::springCurve();
    EXPECT_DOUBLE_EQ(curve.valueForProgress(0.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double v = curve.valueForProgress(i / 100.0);
        EXPECT_GE(v, last);  // critically damped: never overshoots or turns back
        EXPECT_LE(v, 1.0);
        last = v;
    }
    EXPECT_EQ(Motion::durationMs(Motion::standard), 514);
    EXPECT_EQ(Motion::durationMs(Motion::quick), 367);
    EXPECT_EQ(Motion::durationMs(Motion::exit), 294);
    EXPECT_EQ(Motion::panel(true).milliseconds, 150);
    EXPECT_EQ(Motion::panel(false).milliseconds, 514);
}

// Whoever waits for a leave hears of it once the widget has gone, and only then.
TEST(Motion, LeavingWidgetIsMarkedUntilItsFadeEndsAndInstantModeSkipsTheFade) {
    const bool wasInstant = Motion::instant();
    QWidget parent;
    auto* child = new QWidget(&parent);
    parent.show();
    int gone = 0;
    const auto count = [&gone] { ++gone; };

    Motion::setInstant(false);
    Motion::setPresent(child, false, Motion::spring(Motion::standard), count);
    EXPECT_TRUE(Motion::isLeaving(child));
    EXPECT_FALSE(child->isHidden());  // still fading out

    Motion::setInstant(true);
    Motion::setPresent(child, true, Motion::spring(Motion::standard));  // comes back before the end
    EXPECT_FALSE(Motion::isLeaving(child));
    EXPECT_DOUBLE_EQ(Motion::opacityOf(child), 1.0);
    EXPECT_EQ(gone, 0);
    Motion::setPresent(child, false, Motion::spring(Motion::standard), count);
    EXPECT_TRUE(child->isHidden());
    EXPECT_FALSE(Motion::isLeaving(child));
    EXPECT_EQ(gone, 1);
    Motion::setPresent(child, false, Motion::spring(Motion::standard), count);  // gone already
    EXPECT_EQ(gone, 1);
    Motion::setInstant(wasInstant);
}

TEST(Symbols, EveryBuiltInPresetsSymbolIsDrawn) {
    for (const auto& preset : PresetCatalog::all())
        EXPECT_TRUE(isKnownSymbol(QString::fromStdString(preset.symbol))) << preset.id;
}

// Whatever room the style leaves around a push button's title, the title keeps its padding
// from both edges, at either control size and in either palette.
TEST(PushButton, TheTitleKeepsClearOfBothEdges) {
    AppearanceScope appearance;
    for (const Appearance palette : {Appearance::light, Appearance::dark}) {
        appearance.set(palette);
        for (const int padding : {PushButton::regularPadding, PushButton::smallPadding}) {
            SCOPED_TRACE(padding);
            PushButton button(QStringLiteral("Apply Deep Work"), padding);
            button.setFont(textFont(TextStyle::body));
            button.resize(button.sizeHint());
            const int text = QFontMetrics(button.font()).horizontalAdvance(button.text());
            EXPECT_GE((button.width() - text) / 2, padding);
            EXPECT_GE(button.minimumSizeHint().width(), button.sizeHint().width());
        }
    }
}

// A button whose title may shorten shows all of it at the width it asks for, whatever the title
// (text measured in whole pixels may be a fraction wider), ends it in "…" where it is given less,
// and gives way down to its first word.
TEST(PushButton, AShorteningTitleIsWholeAtItsSizeAndEndsInAnEllipsisBelowIt) {
    for (const char* title : {"Apply Review", "Apply Meeting", "Apply Client Call", "Revert Deep work",
                              "Apply Scene 12", "Apply Morning focus"}) {
        SCOPED_TRACE(title);
        ProminentButton button(ProminentButton::Size::regular, QString::fromUtf8(title));
        button.setTitleShortens(true);
        button.resize(button.sizeHint());
        EXPECT_EQ(button.shownTitle().toStdString(), button.text().toStdString());
        EXPECT_LT(button.minimumSizeHint().width(), button.sizeHint().width());
        button.resize(button.minimumSizeHint().width() + 10, button.height());
        EXPECT_TRUE(button.shownTitle().endsWith(QChar(0x2026))) << button.shownTitle().toStdString();
        EXPECT_TRUE(button.shownTitle().startsWith(button.text().section(u' ', 0, 0)));

        // A single-line label given the width it asks for shows its whole text too.
        StyledLabel label(QString::fromUtf8(title), textFont(TextStyle::title2, QFont::DemiBold));
        label.setSingleLine(true, true);
        label.resize(label.sizeHint());
        EXPECT_EQ(label.text().toStdString(), label.fullText().toStdString());
    }
}

TEST(KeycapBadge, PadsTheKeycapFont) {
    KeycapBadge badge(QStringLiteral("⇧⌘R"));
    EXPECT_EQ(badge.font().pixelSize(), 11);
    EXPECT_EQ(badge.contentsMargins(), QMargins(7, 3, 7, 3));
    const std::unique_ptr<QWidget> inset(cardInset(new QWidget));
    EXPECT_EQ(inset->layout()->contentsMargins(), QMargins(14, 0, 0, 0));
}

}  // namespace
}  // namespace ordalux

namespace ordalux {
namespace {

TEST(ScreenFitCentre, ANewWindowIsCentredOnItsDisplayAndNeverLosesItsTitleBarOffIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QSize size, minimum;
        QRect expected;
    };
    const QSize screen = available.size();
    for (const Case& c : {
             Case{QSize(400, 300), QSize(0, 0), QRect(QPoint(0, 0), QSize(400, 300))},
             // Larger than the display: shrunk to it.
             Case{screen + QSize(200, 100), QSize(0, 0), QRect(QPoint(0, 0), screen)},
             // Unable to shrink below its minimum: its top-left corner stays on the display.
             Case{screen + QSize(200, 100), screen + QSize(100, 50),
                  QRect(QPoint(0, 0), screen + QSize(100, 50))},
         }) {
        QWidget window;
        window.setMinimumSize(c.minimum);
        window.resize(c.size);
        screenfit::centreOn(window, *QGuiApplication::primaryScreen());
        QRect expected = c.expected;
        if (expected.size().width() <= screen.width() && expected.size().height() <= screen.height())
            expected.moveCenter(available.center());
        else
            expected.moveTopLeft(available.topLeft());
        EXPECT_EQ(window.geometry(), expected) << c.size.width() << "x" << c.size.height();
    }
}

TEST(HorizontalStrip, AnUprightWheelScrollsTheRowWhileThereIsMoreToSee) {
    HorizontalStrip strip;
    auto* row = new QWidget;
    row->setMinimumSize(1000, 40);
    strip.setWidget(row);
    strip.resize(300, 42);
    strip.show();
    QApplication::processEvents();
    QScrollBar* bar = strip.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto turn = [&](QPoint angle, QPoint pixels = {}) {
        QWheelEvent wheel(QPointF(10, 10), strip.mapToGlobal(QPointF(10, 10)), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setAccepted(false);
        QApplication::sendEvent(strip.viewport(), &wheel);
        return wheel.isAccepted();
    };
    // Up at the start: nothing to see that way, so the page around it scrolls instead.
    EXPECT_FALSE(turn(QPoint(0, 120)));
    EXPECT_EQ(bar->value(), 0);
    // Down: one notch moves the row three steps on.
    EXPECT_TRUE(turn(QPoint(0, -120)));
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    // A touchpad's sideways swipe moves it by its pixels.
    EXPECT_TRUE(turn(QPoint(-40, 0), QPoint(-25, 0)));
    EXPECT_EQ(bar->value(), 3 * bar->singleStep() + 25);
    // At the end, a further turn is left to the page.
    bar->setValue(bar->maximum());
    EXPECT_FALSE(turn(QPoint(0, -120)));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Round page dots keep to the row's width: the dots that fit, 6 × 6 and 6 apart, centred, around
// the current page as far as the ends allow, an edge dot smaller where the pages go on past it;
// a dot picks the page it shows.
TEST(PageDots, RoundDotsKeepToTheirWidthAroundTheCurrentPage) {
    PageDots dots(100, PageDots::Style::round);
    EXPECT_LE(dots.minimumSizeHint().width(), 6);
    dots.resize(200, 6);  // room for 17 dots: 17 × 6 + 16 × 6 = 198
    dots.show();
    struct Case {
        int current;
        int first;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{50, 42}, Case{99, 83}, Case{90, 82}}) {
        SCOPED_TRACE(c.current);
        dots.setCurrent(c.current);
        ASSERT_EQ(dots.shownCount(), 17);
        EXPECT_EQ(dots.firstShown(), c.first);
        EXPECT_EQ(dots.dot(c.first - 1), nullptr);
        EXPECT_EQ(dots.dot(c.first + 17), nullptr);
        for (int i = 0; i < 17; ++i) {
            EXPECT_EQ(dots.dot(c.first + i)->geometry(), QRect(1 + i * 12, 0, 6, 6)) << i;
            const bool edgeWithMore = (i == 0 && c.first > 0) || (i == 16 && c.first + 17 < 100);
            EXPECT_EQ(dots.tapered(c.first + i), edgeWithMore) << i;
        }
    }
    QSignalSpy picked(&dots, &PageDots::picked);
    dots.dot(85)->click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.front().front().toInt(), 85);

    // Room for all: every dot, centred, as many pages as there are.
    dots.resize(1300, 6);
    EXPECT_EQ(dots.shownCount(), 100);
    EXPECT_EQ(dots.dot(0)->x(), (1300 - 1194) / 2);
    EXPECT_FALSE(dots.tapered(0));
    EXPECT_FALSE(dots.tapered(99));
    PageDots few(3, PageDots::Style::round);
    few.resize(200, 6);
    few.show();
    EXPECT_EQ(few.shownCount(), 3);
}

// Dots made once the row is on screen and wider than it was made (here 53 at first, 83 later)
// come in the window's Tab order right after the earlier ones, not after what the window gained
// meanwhile, so whichever is the row's Tab stop stands in the row's place.
TEST(PageDots, DotsMadeOnScreenFollowTheEarlierOnesInTabOrder) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* dots = new PageDots(100, PageDots::Style::round);
    const int madeFirst = dots->shownCount();
    column->addWidget(dots);
    auto* after = new QPushButton(QStringLiteral("After"));
    column->addWidget(after);
    window.resize(1000 + 2 * column->contentsMargins().left(), 100);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(dots->shownCount(), 83);
    ASSERT_LT(madeFirst, dots->shownCount());

    std::vector<QWidget*> walked;
    for (QWidget* w = dots->dot(0); walked.size() < 84; w = w->nextInFocusChain())
        if (dots->isAncestorOf(w) || (w->focusPolicy() & Qt::TabFocus)) walked.push_back(w);
    for (int page = 0; page < 83; ++page)
        EXPECT_EQ(walked[static_cast<std::size_t>(page)], dots->dot(page)) << page;
    EXPECT_EQ(walked.back(), after);
}

// Round dots are one Tab stop, as a group of radio buttons is: the current page's dot, the first
// shown while no page is current. The arrows pick the page beside it, and the keyboard follows the
// current page, also when a narrower row shows other pages with the same dots.
TEST(PageDots, RoundDotsAreOneTabStopAndTheArrowsPickThePageBeside) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* dots = new PageDots(100, PageDots::Style::round);
    auto* after = new QPushButton(QStringLiteral("After"));
    column->addWidget(before);
    column->addWidget(dots);
    column->addWidget(after);
    QObject::connect(dots, &PageDots::picked, dots, [dots](int page) { dots->setCurrent(page); });
    window.resize(400, 120);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_GT(dots->shownCount(), 20);
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    };

    before->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dots->dot(0));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    dots->setCurrent(50);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dots->dot(50));

    struct Step {
        Qt::Key key;
        int current;
    };
    for (const Step step : {Step{Qt::Key_Right, 51}, Step{Qt::Key_Right, 52}, Step{Qt::Key_Left, 51}}) {
        press(step.key);
        EXPECT_EQ(dots->current(), step.current);
        EXPECT_EQ(QApplication::focusWidget(), dots->dot(step.current));
    }
    // At the ends there is no page beside it that way.
    QSignalSpy picked(dots, &PageDots::picked);
    dots->setCurrent(99);
    dots->dot(99)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    dots->setCurrent(0);
    press(Qt::Key_Left);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), dots->dot(0));

    // Narrower, around page 60: the dot the keyboard was on goes, the keyboard stays on page 60.
    dots->setCurrent(60);
    window.resize(200, 120);
    QApplication::processEvents();
    ASSERT_LT(dots->shownCount(), 20);
    EXPECT_EQ(QApplication::focusWidget(), dots->dot(60));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dots->dot(60));
}

// A wrapped text is as tall as its width needs, never as tall as the narrow column its size hint
// guesses: a pane holding one scrolls not at all when there is room for it, and otherwise to the
// text's last line and the margin under it.
TEST(PaneScroll, ScrollsOnlyAsFarAsAWrappedTextReaches) {
    QWidget pane;
    auto* scroll = new PaneScroll(&pane);
    QVBoxLayout* stack = scroll->freshContent();
    // Two lines across the pane, more in the narrower column a size hint guesses.
    auto* text = new StyledLabel(QString(QStringLiteral("A sentence that wraps. ")).repeated(6).trimmed(),
                                 textFont(TextStyle::callout));
    text->setWrapping(true);
    auto* above = new QWidget;
    above->setFixedHeight(200);
    stack->addWidget(above);
    stack->addWidget(text);
    stack->addStretch(1);
    const int margin = 20;
    const int textHeight = text->heightForWidth(600 - 2 * margin);
    ASSERT_GT(text->sizeHint().height(), textHeight);
    const int needed = margin + above->height() + stack->spacing() + textHeight + margin;
    pane.resize(600, needed);
    pane.show();
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(scroll->widget()->height(), needed);

    pane.resize(600, needed - 40);
    QApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(scroll->widget()->height() - (text->geometry().bottom() + 1), margin);
}

// A refresh rebuilds the content from a control on it (a switch near the end): the page stays
// where the user had it, or at the new content's end when that is shorter.
TEST(PaneScroll, AFreshContentKeepsThePageWhereItWas) {
    QWidget pane;
    auto* scroll = new PaneScroll(&pane);
    const auto fill = [scroll](int blocks) {
        QVBoxLayout* stack = scroll->freshContent();
        for (int i = 0; i < blocks; ++i) {
            auto* block = new QWidget;
            block->setFixedHeight(50);
            stack->addWidget(block);
        }
        stack->addStretch(1);
        // The content lays itself out, then the area takes its new height.
        QApplication::processEvents();
        QApplication::processEvents();
    };
    fill(20);
    pane.resize(600, 300);
    pane.show();
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(400);

    fill(20);
    EXPECT_EQ(bar->value(), 400);
    fill(8);
    ASSERT_LT(bar->maximum(), 400);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The user scrolls next: the next refresh keeps that place, not the one before.
    bar->setValue(100);
    fill(20);
    EXPECT_EQ(bar->value(), 100);
    bar->setValue(0);
    fill(20);
    EXPECT_EQ(bar->value(), 0);
}

TEST(WindowShape, WindowsThatCameAndWentAreNotFollowedForever) {
    // A long session makes a countdown card per trigger: the list of followed windows stays as
    // long as the windows alive, not as long as the session.
    QWidget kept;
    WindowShape::follow(&kept, [] {});
    const std::size_t before = WindowShape::followerCount();
    int reshaped = 0;
    for (int i = 0; i < 50; ++i) {
        auto card = std::make_unique<QWidget>();
        WindowShape::follow(card.get(), [&reshaped] { ++reshaped; });
    }
    EXPECT_EQ(reshaped, 50);  // each was shaped when it came
    EXPECT_LE(WindowShape::followerCount(), before + 1);
    WindowShape::compositingChanged();
    EXPECT_EQ(reshaped, 50);  // and none of the gone ones is called again
}

}  // namespace
}  // namespace ordalux
