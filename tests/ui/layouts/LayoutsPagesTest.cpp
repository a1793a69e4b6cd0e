// The Layouts window's pages (its panes' scroll areas) filled past their view, so that they show
// a vertical scroll bar.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/editing/Editor.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/layouts/ScenesView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux {
namespace {

const QSize smallestWindow(900, 640);
const QSize defaultWindow(998, 764);

// The real Layouts window over the controller on a simulated desk (Mail and Notes, learned at
// launch).
class LayoutsPagesTest : public settingstest::SettingsWindowTest {
  public:
    ~LayoutsPagesTest() override {
        layoutsWindow.reset();
        QApplication::processEvents();
    }
    void openLayouts(LayoutsSection section) {
        launch();
        layoutsWindow = std::make_unique<LayoutsWindowController>(
            editor(), LayoutsWindowController::Environment{.prefs = prefs,
                                                           .defaults = defaults,
                                                           .application = &application,
                                                           .applications = &world.installedApplications()});
        layoutsWindow->show(std::optional<std::string>(info(section).rawValue));
        QApplication::processEvents();
    }
    QWidget* window() { return layoutsWindow->window(); }
    QScrollArea* page() {
        QApplication::processEvents();  // a pane's old content goes after its handler
        return layoutsWindow->view()->pane()->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    }
    std::unique_ptr<LayoutsWindowController> layoutsWindow;
};

// Where a page has room its texts stay whole on one line: they give way only where it has not.
TEST_F(LayoutsPagesTest, TextsWithRoomStayWholeOnOneLine) {
    openLayouts(LayoutsSection::desks);
    editor().setRule(AppRule{"com.example.mail", true, false});
    editor().addSceneFromCurrentWindows();
    window()->resize(defaultWindow);
    struct Text {
        LayoutsSection section;
        const char* label;
    };
    for (const Text& text :
         {Text{LayoutsSection::desks, "appChip"}, Text{LayoutsSection::rules, "ruleStatus"},
          Text{LayoutsSection::scenes, "sceneSummary"}}) {
        SCOPED_TRACE(text.label);
        layoutsWindow->show(std::optional<std::string>(info(text.section).rawValue));
        QApplication::processEvents();
        const auto labels = page()->widget()->findChildren<StyledLabel*>(QString::fromUtf8(text.label));
        ASSERT_FALSE(labels.empty());
        for (const StyledLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_EQ(label->text(), label->fullText());
            EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
    }
    // The scene's name, in the title and on Apply, also once the page is drawn anew.
    for (int redraws = 0; redraws < 2; ++redraws) {
        if (redraws > 0) {
            editor().addSceneFromCurrentWindows();
            editor().removeScene(controller->scenes().allScenes().back().id);
            QApplication::processEvents();
        }
        const auto* title = page()->widget()->findChild<StyledLabel*>(QStringLiteral("sceneTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), title->fullText());
        const auto* apply = page()->widget()->findChild<PushButton*>(QStringLiteral("applyScene"));
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->shownTitle().toStdString(), apply->text().toStdString()) << redraws;
    }
}

// A scene's name of any length (saved over the actions service, written by another tool): with a
// 120-character name selected, the Scenes page keeps its header's shape and stays in its view at
// every width, also while Scene Studio is open and with Revert shown; the title and the buttons
// that carry the name end in "…".
TEST_F(LayoutsPagesTest, ASceneWithALongNameKeepsTheScenesPageInsideTheWindow) {
    openLayouts(LayoutsSection::scenes);
    editor().addSceneFromCurrentWindows();
    SceneRecord scene = controller->scenes().allScenes().front();
    scene.name = std::string("Quarterly planning with design, engineering and support leads, ") +
                 "then the long review of every open ticket";
    scene.name += std::string(120 - scene.name.size(), 'x');
    ASSERT_EQ(scene.name.size(), 120u);
    controller->scenes().update(scene);
    editor().applyScene(scene.id);  // Revert shows for the active scene
    loop.runUntilIdle();
    editor().refresh();
    QApplication::processEvents();
    auto* scenes = dynamic_cast<ScenesView*>(layoutsWindow->view()->pane());
    ASSERT_NE(scenes, nullptr);
    auto named = [&](const char* name) {
        return page()->widget()->findChild<QWidget*>(QString::fromUtf8(name));
    };
    ASSERT_NE(named("revertScene"), nullptr);
    for (const bool editing : {false, true}) {
        if (editing) static_cast<QAbstractButton*>(named("editScene"))->click();
        for (const QSize size : {smallestWindow, defaultWindow, QSize(1440, 900)}) {
            SCOPED_TRACE(std::to_string(size.width()) + (editing ? ", editing" : ""));
            window()->resize(size);
            QApplication::processEvents();
            QScrollArea* scroll = page();
            EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
            const QRect view(scroll->viewport()->mapTo(window(), QPoint()), scroll->viewport()->size());
            for (const char* name : {"editScene", "deleteScene", "revertScene", "applyScene", "sceneTitle"}) {
                SCOPED_TRACE(name);
                const QWidget* part = named(name);
                ASSERT_NE(part, nullptr);
                const QRect at(part->mapTo(window(), QPoint()), part->size());
                EXPECT_GE(at.left(), view.left());
                EXPECT_LE(at.right(), view.right());
            }
            // The header keeps its shape: the title, room, and Edit or Done at the right end.
            const auto* edit = static_cast<QAbstractButton*>(named("editScene"));
            EXPECT_EQ(edit->text(), editing ? QStringLiteral("Done") : QStringLiteral("Edit"));
            EXPECT_LT(named("sceneTitle")->geometry().right(), edit->geometry().left());
            const auto* title = static_cast<StyledLabel*>(named("sceneTitle"));
            EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
            EXPECT_EQ(title->height(), title->sizeHint().height());  // one line
            // The selected chip, wider than its strip, shows where its name begins, with the room
            // of its ring before it.
            const auto* strip = page()->widget()->findChild<QScrollArea*>(QStringLiteral("sceneChips"));
            const SceneChip* chip = page()->widget()->findChildren<SceneChip*>().front();
            EXPECT_EQ(chip->mapTo(strip->viewport(), QPoint()).x(), focusring::reachPast(*chip).left());
            for (const char* button : {"revertScene", "applyScene"})
                EXPECT_LT(named(button)->width(), named(button)->sizeHint().width()) << button;
            if (editing) {
                const QWidget* canvas = scenes->studioCanvas();
                ASSERT_NE(canvas, nullptr);
                EXPECT_LE(QRect(canvas->mapTo(window(), QPoint()), canvas->size()).right(), view.right());
            }
        }
    }
}

// A desk's name of any length (written by hand into the layouts file): with the current desk and
// another one so named, the Desks page and the Scenes page, whose subtitle carries the name, stay
// inside their view at every width; the names end in "…" and the buttons at the right stay in view.
TEST_F(LayoutsPagesTest, ADeskWithALongNameKeepsTheDesksAndScenesPagesInsideTheWindow) {
    openLayouts(LayoutsSection::desks);
    editor().addSceneFromCurrentWindows();
    const SceneRecord scene = controller->scenes().allScenes().front();
    std::string longName =
        "Home office with the docked laptop, the wide monitor above it and the tablet beside, ";
    longName += std::string(122 - longName.size(), 'x');
    ASSERT_EQ(longName.size(), 122u);
    const std::string current = editor().currentConfigID();
    Layout other = *controller->layouts().layout(current);
    other.configID = "another desk";
    controller->layouts().saveLearned(other);
    controller->layouts().renameDesk(other.configID, "The other " + longName);
    controller->layouts().renameDesk(current, longName);
    editor().refresh();

    struct Page {
        LayoutsSection section;
        std::vector<QString> buttons;  // at the right of the name's row or below it
        int names;                     // how many labels show a desk's name
    };
    for (const Page& shown : {Page{LayoutsSection::desks, {"Apply", "Rename…", "Forget…"}, 2},
                              Page{LayoutsSection::scenes,
                                   {"Edit", "Delete", QString::fromStdString("Apply " + scene.name)},
                                   1}}) {
        layoutsWindow->show(std::optional<std::string>(info(shown.section).rawValue));
        QApplication::processEvents();
        for (const QSize size : {smallestWindow, defaultWindow, QSize(1440, 900)}) {
            SCOPED_TRACE(std::string(info(shown.section).rawValue) + " at " + std::to_string(size.width()));
            window()->resize(size);
            QApplication::processEvents();
            QScrollArea* scroll = page();
            EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
            const QRect view(scroll->viewport()->mapTo(window(), QPoint()), scroll->viewport()->size());
            auto inView = [&](const QWidget* part) {
                const QRect at(part->mapTo(window(), QPoint()), part->size());
                return at.left() >= view.left() && at.right() <= view.right();
            };
            for (const QString& title : shown.buttons) {
                int found = 0;
                for (const QAbstractButton* button : scroll->widget()->findChildren<QAbstractButton*>()) {
                    if (button->text() != title || !button->isVisibleTo(scroll->widget())) continue;
                    ++found;
                    EXPECT_TRUE(inView(button)) << title.toStdString();
                }
                EXPECT_GT(found, 0) << title.toStdString();
            }
            int names = 0;
            for (const StyledLabel* label : scroll->widget()->findChildren<StyledLabel*>()) {
                if (!label->fullText().contains(QString::fromStdString(longName))) continue;
                ++names;
                SCOPED_TRACE(label->fullText().toStdString());
                // Whole where it fits, else cut with "…" (always at the smallest width).
                const int room = label->contentsRect().width();
                if (size == smallestWindow ||
                    label->fontMetrics().horizontalAdvance(label->fullText()) > room)
                    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
                else
                    EXPECT_EQ(label->text(), label->fullText());
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room);
                EXPECT_TRUE(inView(label));
                EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing());  // one line
            }
            EXPECT_EQ(names, shown.names);
        }
    }
}

// The desk holds ten more applications with long names, a window each.
class CrowdedLayoutsPagesTest : public LayoutsPagesTest {
  public:
    CrowdedLayoutsPagesTest() {
        for (int i = 0; i < 10; ++i)
            world.app("com.example.app" + std::to_string(i), "Application Number " + std::to_string(i))
                .window("Window", Rect::make(40 * i, 30 * i, 700, 500));
    }
};

// A page, what fills it past its view, and the window sizes at which it then scrolls.
struct FullPage {
    const char* name;
    LayoutsSection section;
    std::function<void(CrowdedLayoutsPagesTest&)> fill;
    std::vector<QSize> sizes;
};

const std::vector<FullPage>& fullPages() {
    static const std::vector<FullPage> pages{
        {"Rules, a rule for every application, some with both flags",
         LayoutsSection::rules,
         [](CrowdedLayoutsPagesTest& test) {
             test.editor().setRule(AppRule{"com.example.mail", true, true});
             test.editor().setRule(AppRule{"com.example.notes", false, true});
             for (int i = 0; i < 10; ++i)
                 test.editor().setRule(AppRule{"com.example.app" + std::to_string(i), true, i % 2 == 0});
         },
         {smallestWindow, defaultWindow}},
        {"Desks, eight application chips and other desks",
         LayoutsSection::desks,
         [](CrowdedLayoutsPagesTest& test) {
             for (const char* name : {"Office", "Home", "Travel"}) {
                 Layout other = test.controller->layouts().allLayouts().front();
                 other.configID = std::string("desk-") + name;
                 other.name = name;
                 test.controller->layouts().saveLearned(other);
                 test.controller->layouts().renameDesk(other.configID, name);
             }
             test.editor().refresh();
         },
         {smallestWindow, defaultWindow}},
        {"Scenes, a stamped scene of applications not running",
         LayoutsSection::scenes,
         [](CrowdedLayoutsPagesTest& test) {
             // Its apply bar offers the gaps, and its summary counts the windows to open.
             SceneRecord scene;
             scene.id = *Uuid::fromString("5A1E0C3B-7D4F-4E2A-9B61-0C8D2E4F6A10");
             scene.name = "Morning";
             scene.layout = test.controller->layouts().allLayouts().front();
             scene.configID = scene.layout.configID;
             for (WindowRecord& window : scene.layout.windows) {
                 window.bundleID = "com.example.closed." + window.bundleID;
                 window.unitCell = Rect::make(0, 0, 0.5, 1);
                 window.cellDisplayIndex = 0;
             }
             test.controller->scenes().add(scene);
             test.editor().refresh();
         },
         {smallestWindow}},
    };
    return pages;
}

class FullPageTest : public CrowdedLayoutsPagesTest, public ::testing::WithParamInterface<std::size_t> {
  public:
    const FullPage& full() const { return fullPages().at(GetParam()); }
    void openFull() {
        openLayouts(full().section);
        full().fill(*this);
        QApplication::processEvents();
    }
};

// With a vertical scroll bar a page is laid out as wide as the room the bar leaves: nothing of it
// lies beyond its right edge, where no sideways scroll bar would reach it.
TEST_P(FullPageTest, ThePageFitsItsViewWithAVerticalScrollBar) {
    openFull();
    for (const QSize size : full().sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window()->resize(size);
        QApplication::processEvents();
        QScrollArea* scroll = page();
        ASSERT_NE(scroll, nullptr);
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
}

// Tab through the whole page, from the window's sidebar round to it again, scrolls the page up
// and down to each control and never sideways.
TEST_P(FullPageTest, TabThroughThePageNeverMovesItSideways) {
    openFull();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    window()->resize(full().sizes.front());
    QApplication::processEvents();
    QScrollArea* scroll = page();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QWidget* content = scroll->widget();
    layoutsWindow->view()->sidebar()->setFocus(Qt::TabFocusReason);
    int onThePage = 0;
    int lowest = 0;
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!content->isAncestorOf(focus)) {
            if (onThePage > 0) break;  // past the page's last control
            continue;
        }
        ++onThePage;
        SCOPED_TRACE(std::string("stop ") + std::to_string(onThePage) + ", " +
                     focus->metaObject()->className() + " " + focus->accessibleName().toStdString());
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
        lowest = std::max(lowest, scroll->verticalScrollBar()->value());
    }
    EXPECT_GT(onThePage, 3);
    EXPECT_GT(lowest, 0);  // the keyboard went down the page
}

INSTANTIATE_TEST_SUITE_P(Pages, FullPageTest, ::testing::Range<std::size_t>(0, 3),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             const std::string name = fullPages().at(info.param).name;
                             return name.substr(0, name.find(','));
                         });

}  // namespace
}  // namespace ordalux
