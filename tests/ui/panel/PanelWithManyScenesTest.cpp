#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "core/model/RestoreReport.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWorld.h"
#include "ui/kit/Motion.h"
#include "ui/panel/MenuPanelView.h"
#include "ui/panel/PanelController.h"
#include "ui/panel/PanelRow.h"
#include "ui/panel/SceneList.h"

namespace ordalux {
namespace {

// A screen and where its status button sits, in the program's bottom-left coordinates.
struct Desk {
    std::string name;
    QRect screen;  // Qt coordinates; the primary screen
    Rect visibleFrame;
    Rect button;
};
void PrintTo(const Desk& desk, std::ostream* os) { *os << desk.name; }

const Desk desks[] = {
    {"a bar at the top of 1920 x 1080", QRect(0, 0, 1920, 1080), Rect::make(0, 0, 1920, 1056),
     Rect::make(1700, 1056, 24, 24)},
    {"a tray at the bottom of 1280 x 720", QRect(0, 0, 1280, 720), Rect::make(0, 30, 1280, 690),
     Rect::make(1200, 3, 24, 24)},
    {"a tray at the bottom of a 1366 x 768 screen with a top bar", QRect(0, 0, 1366, 768),
     Rect::make(0, 28, 1366, 712), Rect::make(20, 2, 24, 24)},
};

class PanelWithManySceneTest : public testing::TestWithParam<Desk> {
  protected:
    PanelWithManySceneTest() : world(loop), mouse(world), bar(loop) {
        Motion::setInstant(true);
        item = bar.makeSquareItem();
        button = std::static_pointer_cast<SimStatusBar::Button>(item->button());
        button->setWindow(StatusButtonWindow{GetParam().button, GetParam().visibleFrame, 0});
        model.onRequestClose = [this] {
            calls.push_back("close");
            controller->close();
        };
        model.onApplyScene = [this](Uuid id) { calls.push_back("apply " + id.uuidString()); };
        model.onOpenLayouts = [this] { calls.push_back("layouts"); };
        model.onOpenSettings = [this] { calls.push_back("settings"); };
        PanelController::Options options;
        options.animateResize = false;
        options.screens = [screen = GetParam().screen] { return DesktopSpace({{screen, 1}}); };
        controller = std::make_unique<PanelController>(
            model, mouse, loop,
            [this](QWidget* parent) {
                view = new MenuPanelView(model, prefs, loop, parent);
                view->onQuit = [this] { calls.push_back("quit"); };
                view->onCheckForUpdates = [this] { calls.push_back("updates"); };
                return view;
            },
            [](QWidget* content, int maxHeight) {
                return static_cast<MenuPanelView*>(content)->fittingSize(maxHeight);
            },
            options);
    }
    ~PanelWithManySceneTest() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Motion::setInstant(false);
    }

    void setScenes(int count) {
        std::vector<SceneRecord> scenes;
        for (int i = 0; i < count; ++i) {
            SceneRecord scene;
            scene.id = Uuid::random();
            scene.name = "Scene " + std::to_string(i + 1);
            if (i % 7 == 0) scene.hotKey = HotKeyCombo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit};
            scenes.push_back(scene);
        }
        model.setScenes(scenes);
    }
    void open() {
        controller->toggle(button);
        loop.runUntilIdle();
        QCoreApplication::processEvents();
        ASSERT_TRUE(controller->isOpen());
    }
    QRect visibleQt() const {
        const Desk& desk = GetParam();
        const double top = desk.screen.height() - desk.visibleFrame.maxY();
        return QRect(0, static_cast<int>(top), static_cast<int>(desk.visibleFrame.width()),
                     static_cast<int>(desk.visibleFrame.height()));
    }
    // Where a child widget of the panel is on the screen.
    QRect onScreen(const QWidget* widget) const {
        return QRect(widget->mapTo(controller->window(), QPoint(0, 0)) + controller->window()->pos(),
                     widget->size());
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    // Scrolls the scene list to its last scene and returns that scene's row (null when not shown).
    PanelRow* scrollToTheLastScene() {
        SceneList* list = view->sceneList();
        list->scrollToEntry(model.scenes().size() - 1);
        QCoreApplication::processEvents();
        const std::string id = model.scenes().back().id.uuidString();
        for (auto* row : list->findChildren<PanelRow*>(QStringLiteral("sceneRow")))
            if (row->isVisibleTo(list) && row->property("sceneId").toString().toStdString() == id) return row;
        return nullptr;
    }
    // What the panel shows its content in.
    QScrollArea* panelScroll() const {
        return controller->window()->findChild<QScrollArea*>(QStringLiteral("panelScroll"));
    }
    QRect buttonQt() const {
        const Rect& button = GetParam().button;
        return QRect(static_cast<int>(button.minX()),
                     GetParam().screen.height() - static_cast<int>(button.maxY()),
                     static_cast<int>(button.width()), static_cast<int>(button.height()));
    }
    // The open panel, once its events have run, is as tall as its content at its width, lies 6
    // from its status button (under a button at the top, over one at the bottom) inside the
    // visible frame, and holds every menu row.
    // Opens the panel with the tip and without it, with a few scenes and with many, runs `check`
    // on each, and closes it again.
    void openWithAndWithoutTheTip(const std::function<void()>& check) {
        for (const bool tip : {true, false}) {
            for (const int count : {3, 42}) {
                SCOPED_TRACE(std::string(tip ? "the tip" : "no tip") + ", " + std::to_string(count) +
                             " scenes");
                prefs.setTipDismissed(!tip);
                setScenes(count);
                open();
                check();
                controller->close();
            }
        }
    }
    void expectFitted() {
        QCoreApplication::processEvents();
        const QRect panel = controller->window()->geometry();
        const std::string where =
            "panel " + std::to_string(panel.top()) + " to " + std::to_string(panel.top() + panel.height());
        EXPECT_TRUE(visibleQt().contains(panel)) << where;
        EXPECT_EQ(panel.height(), view->heightForWidth(MenuPanelView::panelWidth)) << where;
        EXPECT_EQ(view->height(), panel.height()) << where;
        EXPECT_EQ(panel.width(), MenuPanelView::panelWidth) << where;
        if (const QScrollArea* scroll = panelScroll()) {
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << where;
        }
        const QRect button = buttonQt();
        if (panel.top() > button.top())
            EXPECT_EQ(panel.top(), button.top() + button.height() + 6) << where;
        else
            EXPECT_EQ(panel.top() + panel.height(), button.top() - 6) << where;
        for (const char* name :
             {"saveSceneRow", "stashRow", "layoutsRow", "settingsRow", "updatesRow", "quitRow"}) {
            auto* row = view->findChild<PanelRow*>(QLatin1String(name));
            EXPECT_TRUE(panel.contains(onScreen(row))) << name << ", " << where;
        }
    }

    ManualMainLoop loop;
    SimWorld world;
    SimMouse mouse;
    SimStatusBar bar;
    SimUserDefaults defaults;
    Prefs prefs{Prefs::Services{defaults}};
    PanelModel model;
    std::shared_ptr<StatusItem> item;
    std::shared_ptr<SimStatusBar::Button> button;
    std::unique_ptr<PanelController> controller;
    MenuPanelView* view = nullptr;
    std::vector<std::string> calls;
};

TEST_P(PanelWithManySceneTest, TheWholePanelStaysOnTheScreenAndItsLastRowsCanBeReached) {
    setScenes(1000);
    open();
    const QRect panel = controller->window()->geometry();
    EXPECT_TRUE(visibleQt().contains(panel)) << "panel " << panel.y() << "+" << panel.height();
    EXPECT_EQ(panel.width(), MenuPanelView::panelWidth);

    // Every menu row is inside the panel, at its full height, and answers a click.
    for (const char* name :
         {"saveSceneRow", "stashRow", "layoutsRow", "settingsRow", "updatesRow", "quitRow"}) {
        auto* row = view->findChild<PanelRow*>(QLatin1String(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_TRUE(row->isVisibleTo(controller->window())) << name;
        EXPECT_TRUE(panel.contains(onScreen(row))) << name;
        EXPECT_GE(row->height(), row->sizeHint().height()) << name;
    }
    calls.clear();
    click(view->findChild<PanelRow*>(QStringLiteral("quitRow")));
    EXPECT_EQ(calls, std::vector<std::string>{"quit"});

    // The scenes scroll inside the panel; only the rows in view are made.
    SceneList* list = view->sceneList();
    EXPECT_LT(list->height(), list->contentHeight());
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_LT(list->builtRowCount(), 60u);

    // The last scene scrolls into view and applies.
    PanelRow* last = scrollToTheLastScene();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(list->viewport()->rect().contains(last->geometry()));
    calls.clear();
    click(last);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "apply " + model.scenes().back().id.uuidString()}));
}

TEST_P(PanelWithManySceneTest, ResizingAfterTheTipLeavesKeepsThePanelOnTheScreenAndOffTheButton) {
    setScenes(1000);
    open();
    const QRect before = controller->window()->geometry();
    const int listBefore = view->sceneList()->maximumHeight();
    prefs.setTipDismissed(true);
    model.onContentResize();  // what the view asks for once the tip has faded
    const QRect after = controller->window()->geometry();
    EXPECT_EQ(after.top(), before.top());
    EXPECT_TRUE(visibleQt().contains(after));
    // The status button's own place is never covered, and the scenes take the tip's room.
    const QRect buttonQt(static_cast<int>(GetParam().button.minX()),
                         GetParam().screen.height() - static_cast<int>(GetParam().button.maxY()),
                         static_cast<int>(GetParam().button.width()),
                         static_cast<int>(GetParam().button.height()));
    EXPECT_FALSE(after.intersects(buttonQt.adjusted(0, -6, 0, 6)));
    EXPECT_GT(view->sceneList()->maximumHeight(), listBefore);
    auto* quit = view->findChild<PanelRow*>(QStringLiteral("quitRow"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(after.contains(onScreen(quit)));
}

// Another copy starting or quitting while the panel is open swaps the restore button or the
// permission prompt for the paused message and back; the message is taller than the one and
// shorter than the other. The open panel fits each as it comes, with nothing cut and no room
// left over, and keeps the edge by its status button.
TEST_P(PanelWithManySceneTest, TheOpenPanelFitsThePausedMessageAndWhatComesBackAfterIt) {
    setScenes(3);
    for (const bool permission : {true, false}) {
        SCOPED_TRACE(permission ? "the restore button" : "the permission prompt");
        model.setHasPermission(permission);
        model.setAccessibilityGranted(permission);
        open();
        const QRect before = controller->window()->geometry();
        const int buttonTop = GetParam().screen.height() - static_cast<int>(GetParam().button.maxY());
        const bool belowButton = before.top() > buttonTop;
        auto* paused = view->findChild<QWidget*>(QStringLiteral("pausedMessage"));
        auto* quit = view->findChild<PanelRow*>(QStringLiteral("quitRow"));
        const int roomUnderQuit = before.bottom() - onScreen(quit).bottom();

        model.setIsPaused(true);
        QCoreApplication::processEvents();
        const QRect whilePaused = controller->window()->geometry();
        EXPECT_NE(whilePaused.height(), before.height());
        EXPECT_EQ(whilePaused.height(), view->fittingSize().height());
        // The edge by the button stays.
        if (belowButton)
            EXPECT_EQ(whilePaused.top(), before.top());
        else
            EXPECT_EQ(whilePaused.bottom(), before.bottom());
        EXPECT_TRUE(visibleQt().contains(whilePaused));
        EXPECT_TRUE(whilePaused.contains(onScreen(paused)));
        EXPECT_TRUE(whilePaused.contains(onScreen(quit)));
        EXPECT_EQ(whilePaused.bottom() - onScreen(quit).bottom(), roomUnderQuit);

        model.setIsPaused(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->window()->geometry(), before);
        controller->close();
    }

    // Animated, a taller block has its room at once, while the one it replaces still fades.
    model.setIsPaused(true);
    open();
    const int pausedHeight = controller->window()->height();
    Motion::setInstant(false);
    model.setIsPaused(false);
    EXPECT_TRUE(Motion::isLeaving(view->findChild<QWidget*>(QStringLiteral("pausedMessage"))));
    EXPECT_GT(controller->window()->height(), pausedHeight);
    EXPECT_EQ(controller->window()->height(), view->fittingSize().height());
    Motion::setInstant(true);
}

// The panel opens at the height it is shown at, with and without the tip. The status line's text
// wraps onto one line at the panel's width, while its size hint wraps it narrower, onto two: the
// window must not take that taller height and grow past the gap by its button.
TEST_P(PanelWithManySceneTest, OpensAtTheHeightItIsShownAtWithAndWithoutTheTip) {
    model.setWindowCount(12);
    openWithAndWithoutTheTip([&] {
        const auto* status = view->findChild<QLabel*>(QStringLiteral("statusBase"));
        ASSERT_GT(status->sizeHint().height(), status->heightForWidth(status->width()));
        expectFitted();
    });
}

// Scenes saved or deleted while the panel is open (over the actions service, say) refit it by
// the rules it opened with: the edge by the button stays, the panel never leaves the visible
// frame, and its list scrolls once there is no more room.
TEST_P(PanelWithManySceneTest, AListChangeWhileOpenRefitsItKeepingTheEdgeByTheButton) {
    prefs.setTipDismissed(true);
    setScenes(3);
    open();
    expectFitted();
    const QRect opened = controller->window()->geometry();
    const bool hangsFromTop = opened.top() > buttonQt().top();
    for (const int count : {5, 42, 1000, 2}) {
        SCOPED_TRACE(std::to_string(count) + " scenes");
        setScenes(count);
        expectFitted();
        const QRect panel = controller->window()->geometry();
        if (hangsFromTop)
            EXPECT_EQ(panel.top(), opened.top());
        else
            EXPECT_EQ(panel.top() + panel.height(), opened.top() + opened.height());
        SceneList* list = view->sceneList();
        if (count >= 42) {
            EXPECT_LT(list->height(), list->contentHeight());
        } else {
            EXPECT_EQ(list->height(), list->contentHeight());
        }
    }
}

// A scene's "Applied …" line wraps onto more lines than the status line's own text; it shows for
// 3 s and the open panel grows for it at once. Once it has faded its room goes with it: the panel
// is back at the height it had before, its edge by the button kept.
TEST_P(PanelWithManySceneTest, ALastActionThatWrapsTakesItsRoomAlongWhenItFades) {
    model.setWindowCount(12);
    setScenes(3);
    for (const std::size_t length : {30u, 122u}) {
        SCOPED_TRACE(std::to_string(length) + "-character name");
        std::string name = "Morning review with the design team and the editor on the left, ";
        name += std::string(length - std::min(length, name.size()), 'x');
        name.resize(length);
        RestoreReport report;
        report.restored = 4;
        open();
        const QRect before = controller->window()->geometry();
        const bool hangsFromTop = before.top() > buttonQt().top();

        model.setLastAction(report.appliedLine(name));
        QCoreApplication::processEvents();
        const QRect showing = controller->window()->geometry();
        EXPECT_GT(showing.height(), before.height());
        loop.advanceSeconds(2.999);
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->window()->geometry(), showing);

        loop.advanceSeconds(0.001);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->actionVisible());
        const QRect after = controller->window()->geometry();
        EXPECT_EQ(after.height(), before.height());
        EXPECT_EQ(after, before);
        if (hangsFromTop)
            EXPECT_EQ(after.top(), showing.top());
        else
            EXPECT_EQ(after.bottom(), showing.bottom());
        expectFitted();
        // The next opening is as tall too.
        controller->close();
        open();
        EXPECT_EQ(controller->window()->geometry(), before);
        controller->close();
    }
}

TEST_P(PanelWithManySceneTest, AFewScenesShowWholeWithoutScrolling) {
    setScenes(5);
    open();
    SceneList* list = view->sceneList();
    EXPECT_EQ(list->height(), list->contentHeight());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    std::size_t shown = 0;
    for (auto* row : list->findChildren<PanelRow*>(QStringLiteral("sceneRow")))
        shown += row->isVisibleTo(list);
    EXPECT_EQ(shown, 5u);
    EXPECT_TRUE(visibleQt().contains(controller->window()->geometry()));
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelWithManySceneTest, testing::ValuesIn(desks),
                         [](const auto& info) { return "desk" + std::to_string(info.index); });

// Screens whose work area is short in the program's units: 1920 x 1080 at 200 % (a 26-pixel bar is
// 13 high), a 1024 x 600 netbook, 1366 x 768 at 125 %.
const Desk shortDesks[] = {
    {"1920 x 1080 at 200 %, a tray at the top", QRect(0, 0, 960, 540), Rect::make(0, 0, 960, 527),
     Rect::make(930, 527, 13, 13)},
    {"1920 x 1080 at 200 %, a tray at the bottom", QRect(0, 0, 960, 540), Rect::make(0, 14, 960, 526),
     Rect::make(930, 0, 14, 14)},
    {"a 1024 x 600 netbook, a tray at the bottom", QRect(0, 0, 1024, 600), Rect::make(0, 28, 1024, 572),
     Rect::make(990, 2, 24, 24)},
    {"1366 x 768 at 125 %, a tray at the top", QRect(0, 0, 1093, 614), Rect::make(0, 0, 1093, 592),
     Rect::make(1060, 592, 22, 22)},
};

class PanelOnAShortScreenTest : public PanelWithManySceneTest {};

// The panel fits the work area: its scene list gives up rows (and scrolls) rather than push
// "Quit Ordalux" off the screen, down to none on the shortest.
TEST_P(PanelOnAShortScreenTest, FitsTheWorkAreaItsScenesScrolling) {
    openWithAndWithoutTheTip([&] {
        expectFitted();
        calls.clear();
        click(view->findChild<PanelRow*>(QStringLiteral("quitRow")));
        EXPECT_EQ(calls, std::vector<std::string>{"quit"});
    });
}

INSTANTIATE_TEST_SUITE_P(ShortScreens, PanelOnAShortScreenTest, testing::ValuesIn(shortDesks),
                         [](const auto& info) { return "desk" + std::to_string(info.index); });

// 1366 x 768 at 200 %: a work area too short even for the panel without its scene rows.
const Desk tinyDesks[] = {
    {"1366 x 768 at 200 %, a tray at the bottom", QRect(0, 0, 683, 384), Rect::make(0, 14, 683, 370),
     Rect::make(650, 0, 14, 14)},
    {"1366 x 768 at 200 %, a tray at the top", QRect(0, 0, 683, 384), Rect::make(0, 0, 683, 370),
     Rect::make(650, 370, 14, 14)},
};

class PanelOnATinyScreenTest : public PanelWithManySceneTest {
  protected:
    // The views around a widget of the panel that scroll, innermost first.
    std::vector<QAbstractScrollArea*> scrollsAround(const QWidget* widget) const {
        std::vector<QAbstractScrollArea*> scrolls;
        for (QWidget* w = widget->parentWidget(); w && w != controller->window(); w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
                area && area->viewport() == w)
                scrolls.push_back(area);
        return scrolls;
    }
    // Scrolls every view around the widget so that it comes into view.
    void bringIntoView(QWidget* widget) {
        for (QAbstractScrollArea* area : scrollsAround(widget))
            if (auto* scroll = qobject_cast<QScrollArea*>(area)) scroll->ensureWidgetVisible(widget, 0, 0);
        QCoreApplication::processEvents();
    }
    // Whether the widget is wholly inside the panel and inside every view around it, not squeezed
    // below the height its content needs.
    bool inView(const QWidget* widget) const {
        const QWidget* window = controller->window();
        QRect shown(QPoint(), window->size());
        for (const QAbstractScrollArea* area : scrollsAround(widget))
            shown &= QRect(area->viewport()->mapTo(window, QPoint()), area->viewport()->size());
        const int needs = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width())
                                                      : widget->minimumSizeHint().height();
        return widget->height() >= needs &&
               shown.contains(QRect(widget->mapTo(window, QPoint()), widget->size()));
    }
    // Turns the wheel with the pointer over the middle of the panel, a notch at a time, until the
    // widget is in view (or a hundred notches have gone by). Each notch goes, as a mouse's does,
    // to the widget under the pointer and on to its parents until one takes it: what is under
    // the pointer changes as the panel scrolls, the scene list too, which takes the wheel until
    // its own end.
    void wheelUntilInView(const QWidget* wanted) {
        QWidget* window = controller->window();
        const QPoint at(window->width() / 2, window->height() / 2);
        for (int notch = 0; notch < 100 && !inView(wanted); ++notch) {
            for (QWidget* w = window->childAt(at); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
                const QPointF local = w->mapFrom(window, QPointF(at));
                QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                wheel.ignore();
                if (QCoreApplication::sendEvent(w, &wheel) && wheel.isAccepted()) break;
            }
            QCoreApplication::processEvents();
        }
    }
};

// The whole panel scrolls inside the work area, keeping the 6 from its button and 8 from the far
// edge; every part of it, "Quit Ordalux" last, can be scrolled into view, by the wheel too, and
// a control given the keyboard comes into view on Tab. The scenes stay in reach in their list.
TEST_P(PanelOnATinyScreenTest, TheWholePanelScrollsAndQuitIsInReach) {
    openWithAndWithoutTheTip([&] {
        QCoreApplication::processEvents();
        const QRect panel = controller->window()->geometry();
        const std::string where =
            "panel " + std::to_string(panel.top()) + " to " + std::to_string(panel.top() + panel.height());
        EXPECT_TRUE(visibleQt().contains(panel)) << where;
        const QRect button = buttonQt();
        const QRect visible = visibleQt();
        if (panel.top() > button.top()) {
            EXPECT_EQ(panel.top(), button.top() + button.height() + 6) << where;
            EXPECT_EQ(panel.top() + panel.height(), visible.top() + visible.height() - 8) << where;
        } else {
            EXPECT_EQ(panel.top() + panel.height(), button.top() - 6) << where;
            EXPECT_EQ(panel.top(), visible.top() + 8) << where;
        }
        EXPECT_EQ(view->width(), MenuPanelView::panelWidth);
        EXPECT_GT(view->sceneList()->height(), 0);

        // Every part of the panel can be brought into view, whole.
        for (const char* name :
             {"header", "deskCard", "statusLine", "restoreArea", "scenesHeading", "sceneList", "saveSceneRow",
              "stashRow", "layoutsRow", "settingsRow", "updatesRow", "quitRow"}) {
            QWidget* part = view->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(part, nullptr) << name;
            bringIntoView(part);
            EXPECT_TRUE(inView(part)) << name << ", " << where;
        }

        // From the top, the wheel brings "Quit Ordalux" into view, and it quits. The switch at the
        // top has the keyboard meanwhile, given while it is in view: a control that takes the
        // keyboard comes into view.
        auto* quit = view->findChild<PanelRow*>(QStringLiteral("quitRow"));
        for (QAbstractScrollArea* area : scrollsAround(quit)) area->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        auto* toggle = view->findChild<QWidget*>(QStringLiteral("enableSwitch"));
        toggle->setFocus();
        EXPECT_FALSE(inView(quit));
        wheelUntilInView(quit);
        EXPECT_TRUE(inView(quit)) << where;
        calls.clear();
        click(quit);
        EXPECT_EQ(calls, std::vector<std::string>{"quit"});

        // The scroll bar stands beside the content, which keeps its whole width.
        QScrollArea* scroll = panelScroll();
        ASSERT_NE(scroll, nullptr);
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        EXPECT_EQ(scroll->viewport()->width(), MenuPanelView::panelWidth);
        // Its ends keep clear of the panel's rounded corners (a radius of 10), at its right edge.
        const QRect bar(scroll->verticalScrollBar()->mapTo(controller->window(), QPoint(0, 0)),
                        scroll->verticalScrollBar()->size());
        EXPECT_EQ(bar.right(), controller->window()->width() - 1) << where;
        EXPECT_GE(bar.top(), 10) << where;
        EXPECT_LE(bar.bottom(), controller->window()->height() - 1 - 10) << where;
        EXPECT_GT(view->height(), panel.height());

        // Down there, a Tab from the switch at the top to the next control brings that into view.
        ASSERT_FALSE(inView(toggle));
        if (prefs.tipDismissed()) return;  // the tip holds the next control
        QTest::keyClick(toggle, Qt::Key_Tab);
        QWidget* next = controller->window()->focusWidget();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, toggle);
        EXPECT_TRUE(inView(next)) << next->objectName().toStdString();
    });
}

// The scene rows scroll in their own list inside the scrolling panel: the last of many comes into
// view and applies.
TEST_P(PanelOnATinyScreenTest, ManyScenesScrollInTheirListInsideTheScrollingPanel) {
    setScenes(1000);
    open();
    SceneList* list = view->sceneList();
    EXPECT_LT(list->builtRowCount(), 60u);
    bringIntoView(list);
    PanelRow* last = scrollToTheLastScene();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(inView(last));
    calls.clear();
    click(last);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "apply " + model.scenes().back().id.uuidString()}));
}

INSTANTIATE_TEST_SUITE_P(TinyScreens, PanelOnATinyScreenTest, testing::ValuesIn(tinyDesks),
                         [](const auto& info) { return "desk" + std::to_string(info.index); });

}  // namespace
}  // namespace ordalux
