#include "ui/panel/PanelController.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimWorld.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {
namespace {

// A 1920 × 1080 primary screen with a 24-point menu bar: visible frame (0, 0, 1920, 1056) in
// bottom-left coordinates, status buttons 24 square in the bar.
constexpr QRect primary(0, 0, 1920, 1080);
const Rect visibleFrame = Rect::make(0, 0, 1920, 1056);

StatusButtonWindow buttonAt(double x) {
    return StatusButtonWindow{Rect::make(x, 1056, 24, 24), visibleFrame, 0};
}

// Desktops whose bar (27 high) reserves the top or the bottom of the screen and holds a tray that
// does not say where its icon is.
const Rect visibleUnderATopBar = Rect::make(0, 0, 1920, 1053);
const Rect visibleOverABottomBar = Rect::make(0, 27, 1920, 1053);

// A button known only by the click on it, at (x, y) in bottom-left coordinates.
StatusButtonWindow clickAt(double x, double y, const Rect& visible) {
    StatusButtonWindow button{Rect::make(x - 1, y - 1, 2, 2), visible, 0};
    button.frameIsClick = true;
    return button;
}

// Content of a given size, standing in for the menu panel view.
class SizedContent final : public QWidget {
  public:
    explicit SizedContent(QWidget* parent) : QWidget(parent) {}
    QSize sizeHint() const override { return hint; }
    QSize hint{320, 200};
};

class PanelControllerTest : public ::testing::Test {
  protected:
    PanelControllerTest() : world(loop), mouse(world), bar(loop) {
        item = bar.makeSquareItem();
        button = std::static_pointer_cast<SimStatusBar::Button>(item->button());
        button->setWindow(buttonAt(900));
        model.onWillOpen = [this] {
            ++willOpenCount;
            windowExistedAtWillOpen = controller->window() != nullptr;
        };
        model.onRequestClose = [this] { controller->close(); };
    }
    ~PanelControllerTest() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<PanelController> make() {
        PanelController::Options options;
        options.animateResize = false;
        options.screens = [this] { return DesktopSpace(screens); };
        return std::make_unique<PanelController>(
            model, mouse, loop,
            [this](QWidget* parent) {
                content = new SizedContent(parent);
                return content;
            },
            PanelController::FittingSize{}, options);
    }
    void toggle() {
        controller->toggle(button);
        loop.runUntilIdle();
    }

    ManualMainLoop loop;
    SimWorld world;
    SimMouse mouse;
    SimStatusBar bar;
    std::shared_ptr<StatusItem> item;
    std::shared_ptr<SimStatusBar::Button> button;
    PanelModel model;
    std::vector<ScaledScreen> screens{{primary, 1}};
    SizedContent* content = nullptr;
    int willOpenCount = 0;
    bool windowExistedAtWillOpen = false;
    std::unique_ptr<PanelController> controller = make();
};

struct PlacementCase {
    std::string name;
    std::optional<StatusButtonWindow> button;
    QRect expected;  // Qt coordinates
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PanelPlacementTest : public PanelControllerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PanelPlacementTest, OpensUnderTheStatusButtonInsideTheVisibleFrame) {
    // A first opening under the middle of the bar gives the panel its frame.
    toggle();
    toggle();
    button->setWindow(GetParam().button);
    toggle();
    ASSERT_TRUE(controller->isOpen());
    EXPECT_EQ(controller->window()->geometry(), GetParam().expected);
}

// The panel's top edge lies 6 below the button (Qt y 24 + 6); right and left edges stay 8 inside.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelPlacementTest,
    ::testing::Values(
        PlacementCase{"centred under a button in the middle", buttonAt(900), QRect(752, 30, 320, 200)},
        PlacementCase{"8 inside the right edge", buttonAt(1890), QRect(1592, 30, 320, 200)},
        PlacementCase{"8 inside the left edge", buttonAt(0), QRect(8, 30, 320, 200)},
        PlacementCase{"a tray at the bottom: above the button, 6 away",
                      StatusButtonWindow{Rect::make(900, 0, 24, 24), visibleFrame, 0},
                      QRect(752, 1080 - 24 - 6 - 200, 320, 200)},
        // The click in a bar at the top (Qt y 12) or bottom (Qt y 1068) of the screen:
        // the panel hangs 6 from the visible frame's edge (Qt y 27 or 1053), centred
        // under the click, clear of the bar.
        PlacementCase{"a click in a bar at the top: 6 under the visible frame's top",
                      clickAt(1700, 1068, visibleUnderATopBar), QRect(1540, 33, 320, 200)},
        PlacementCase{"a click in a bar at the bottom: 6 over the visible frame's bottom",
                      clickAt(1700, 12, visibleOverABottomBar), QRect(1540, 1053 - 6 - 200, 320, 200)},
        PlacementCase{"a click on the bar's far edge: the same", clickAt(1700, 1080, visibleUnderATopBar),
                      QRect(1540, 33, 320, 200)},
        // A tray on a side of the screen: the click lies inside the visible frame.
        PlacementCase{"a click low on a side: 6 over the visible frame's bottom",
                      clickAt(10, 300, visibleFrame), QRect(8, 1080 - 6 - 200, 320, 200)},
        // An icon whose place the tray tells keeps the gap to the icon itself, also
        // when the bar around it is taller.
        PlacementCase{"an icon in a taller bar at the top: 6 under the icon",
                      StatusButtonWindow{Rect::make(900, 1055, 24, 24), visibleUnderATopBar, 0},
                      QRect(752, 25 + 6, 320, 200)},
        PlacementCase{"an icon in a taller bar at the bottom: 6 over the icon",
                      StatusButtonWindow{Rect::make(900, 1, 24, 24), visibleOverABottomBar, 0},
                      QRect(752, 1055 - 6 - 200, 320, 200)},
        PlacementCase{"no window: the previous frame", std::nullopt, QRect(752, 30, 320, 200)},
        PlacementCase{"a window on no screen: the previous frame",
                      StatusButtonWindow{Rect::make(1890, 1056, 24, 24), std::nullopt, 0},
                      QRect(752, 30, 320, 200)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Without a compositor the transparent corners of a translucent window show black: the window is
// shaped to its rounded outline instead, and shaped again as a compositor comes or goes.
TEST_F(PanelControllerTest, WithoutACompositorTheWindowIsShapedToItsRoundedOutline) {
    bool compositor = false;
    WindowShape::setCompositingSource([&] { return compositor; });
    toggle();
    QWidget* panel = controller->window();
    ASSERT_TRUE(panel);
    const QRegion shape = panel->mask();
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "a corner is cut";
    EXPECT_FALSE(shape.contains(QPoint(panel->width() - 1, panel->height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(panel->width() / 2, 0))) << "the edges are kept";
    EXPECT_TRUE(shape.contains(QPoint(0, panel->height() / 2)));
    EXPECT_TRUE(shape.contains(QPoint(panel->width() / 2, panel->height() / 2)));

    compositor = true;
    WindowShape::compositingChanged();
    EXPECT_TRUE(panel->mask().isEmpty()) << "translucent again, with a compositor";
    compositor = false;
    WindowShape::compositingChanged();
    EXPECT_FALSE(panel->mask().contains(QPoint(0, 0)));
    WindowShape::setCompositingSource(nullptr);
}

TEST_F(PanelControllerTest, TogglesAndTheHighlightFollowsOnTheNextTurn) {
    controller->toggle(button);
    EXPECT_TRUE(controller->isOpen());
    EXPECT_FALSE(button->isHighlighted());  // not before the panel is in front
    loop.runUntilIdle();
    EXPECT_TRUE(button->isHighlighted());
    const QWidget* window = controller->window();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

    toggle();
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(button->isHighlighted());
    // The window and its content are kept for the next opening.
    toggle();
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(controller->isOpen());
}

TEST_F(PanelControllerTest, APanelClosedBeforeTheNextTurnLeavesTheButtonUnhighlighted) {
    controller->toggle(button);
    model.onRequestClose();  // the same turn
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(PanelControllerTest, EachOpeningAsksTheModelOnceBeforeThePanelIsMade) {
    toggle();
    EXPECT_EQ(willOpenCount, 1);
    EXPECT_FALSE(windowExistedAtWillOpen);
    toggle();  // closing asks nothing
    EXPECT_EQ(willOpenCount, 1);
    toggle();
    EXPECT_EQ(willOpenCount, 2);
    EXPECT_TRUE(windowExistedAtWillOpen);
}

TEST_F(PanelControllerTest, MonitorsExistOnlyWhileOpen) {
    for (int i = 0; i < 3; ++i) {
        toggle();
        EXPECT_EQ(controller->monitorCount(), 2u);
        EXPECT_EQ(mouse.installedMonitorCount(), 1u);
        toggle();
        EXPECT_EQ(controller->monitorCount(), 0u);
        EXPECT_EQ(mouse.installedMonitorCount(), 0u);
    }
    // A monitor the system refuses is not recorded.
    mouse.declinesMonitors = true;
    toggle();
    EXPECT_EQ(controller->monitorCount(), 1u);
    controller->close();
    EXPECT_EQ(controller->monitorCount(), 0u);
}

TEST_F(PanelControllerTest, AClickInAnotherApplicationClosesThePanel) {
    toggle();
    mouse.press(Point{1500, 700});
    EXPECT_TRUE(controller->isOpen());  // closed by a task on the main loop
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(mouse.installedMonitorCount(), 0u);
}

TEST_F(PanelControllerTest, GlobalClicksOnTheProgramsOwnWindowsAreLeftToThem) {
    // The X11 monitor also sees clicks in the program's windows: on the panel and on the status
    // button they must not close it (the button's own action toggles).
    toggle();
    mouse.press(Point{800, 100});  // inside the panel (Qt 752..1072, 30..230)
    loop.runUntilIdle();
    EXPECT_TRUE(controller->isOpen());
    mouse.press(Point{910, 10});  // on the status button
    loop.runUntilIdle();
    EXPECT_TRUE(controller->isOpen());
}

struct ScaledDeskCase {
    std::string name;
    std::vector<ScaledScreen> screens;  // the primary one first
};
void PrintTo(const ScaledDeskCase& c, std::ostream* os) { *os << c.name; }

class ScaledDeskPanelTest : public PanelControllerTest,
                            public ::testing::WithParamInterface<ScaledDeskCase> {};

// The global monitor reads the pointer in the desktop's pixels, the panel's frame is in Qt's
// units: on a scaled desk a press inside the panel is still inside it.
TEST_P(ScaledDeskPanelTest, APressTheGlobalMonitorSawInsideThePanelLeavesItOpen) {
    screens = GetParam().screens;
    toggle();
    ASSERT_TRUE(controller->isOpen());
    const QRect panel = controller->window()->geometry();
    const DesktopSpace space(screens);
    // The panel's Qt point (248, 170) from its corner, and a point well outside it, as the
    // X server's pixels from the primary screen's corner.
    auto desktopPixels = [&](QPoint qt) {
        const QPointF root = space.toRoot(QPointF(qt));
        const QPoint corner = screens.front().geometry.topLeft();
        return Point{root.x() - corner.x(), root.y() - corner.y()};
    };
    mouse.press(desktopPixels(panel.topLeft() + QPoint(248, 170)));
    loop.runUntilIdle();
    EXPECT_TRUE(controller->isOpen());
    mouse.press(desktopPixels(panel.topLeft() + QPoint(748, 670)));
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Desks, ScaledDeskPanelTest,
                         ::testing::Values(ScaledDeskCase{"scale 2", {{primary, 2}}},
                                           ScaledDeskCase{"scale 1.25", {{primary, 1.25}}},
                                           ScaledDeskCase{"Xft.dpi 192", {{primary, 192.0 / 96}}},
                                           ScaledDeskCase{"the primary at 2 beside a screen at 1",
                                                          {{primary, 2}, {QRect(3840, 0, 1920, 1080), 1}}},
                                           ScaledDeskCase{"the primary at 1 right of a screen at 2",
                                                          {{QRect(3840, 0, 1920, 1080), 1}, {primary, 2}}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PanelControllerTest, AButtonOfUnknownPlaceClosesOnceWhenTheGlobalMonitorSawItsPress) {
    // A tray that does not tell where its icon is: the press on the icon reaches the global
    // monitor first, then the icon's click action toggles.
    button->setWindow(std::nullopt);
    toggle();
    mouse.press(Point{1700, 10});
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isOpen());
    loop.advanceSeconds(0.1);
    controller->toggle(button);
    EXPECT_FALSE(controller->isOpen()) << "the same click, meant to close";
    loop.advanceSeconds(0.1);
    toggle();
    EXPECT_TRUE(controller->isOpen()) << "the next click opens";

    // A click elsewhere, and the user clicks the icon a while later: it opens.
    mouse.press(Point{1700, 700});
    loop.runUntilIdle();
    loop.advanceSeconds(1);
    toggle();
    EXPECT_TRUE(controller->isOpen());
}

TEST_F(PanelControllerTest, ClicksInTheProgramsOwnWindows) {
    QWidget other;
    other.setGeometry(100, 600, 200, 100);
    other.show();
    QWidget buttonHost;
    buttonHost.setGeometry(400, 600, 50, 50);
    buttonHost.show();
    StatusButtonWindow hosted = buttonAt(900);
    hosted.token = reinterpret_cast<std::uintptr_t>(&buttonHost);
    button->setWindow(hosted);

    toggle();
    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_TRUE(controller->isOpen()) << "a click in the panel";
    QTest::mouseClick(&buttonHost, Qt::LeftButton);
    EXPECT_TRUE(controller->isOpen()) << "a click on the status button's window";
    QTest::mouseClick(&other, Qt::RightButton);
    EXPECT_FALSE(controller->isOpen()) << "a click in another window of the program";

    toggle();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(button->isHighlighted());
    // Closed, the program's clicks are nobody's business.
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(controller->isOpen());
}

TEST_F(PanelControllerTest, ResizeKeepsTheTopEdgeAndIsClampedToTheVisibleFrame) {
    toggle();
    content->hint = QSize(320, 150);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 30, 320, 150));

    // Growing past the screen's bottom stops 8 inside the visible frame, as it would open.
    content->hint = QSize(320, 5000);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 30, 320, 1042));

    // Closed: nothing happens, and the next opening sizes the panel to its content anyway.
    toggle();
    content->hint = QSize(320, 180);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry().height(), 1042);
    toggle();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 30, 320, 180));
}

// A tray at the bottom of the screen: the panel opened above its button and keeps its bottom
// edge there, 6 above the button (Qt y 1080 - 24 - 6), growing upwards to 8 below the top of
// the visible frame (Qt y 24 + 8), as it would open.
TEST_F(PanelControllerTest, ResizeAboveATrayButtonKeepsTheBottomEdgeByTheButton) {
    button->setWindow(StatusButtonWindow{Rect::make(900, 0, 24, 24), visibleFrame, 0});
    toggle();
    ASSERT_EQ(controller->window()->geometry(), QRect(752, 850, 320, 200));
    content->hint = QSize(320, 150);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 900, 320, 150));
    content->hint = QSize(320, 260);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 790, 320, 260));
    content->hint = QSize(320, 5000);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), QRect(752, 32, 320, 1018));
}

struct ClickPlacedResizeCase {
    std::string name;
    StatusButtonWindow button;
    QRect opened, shrunk, grown;  // Qt coordinates
};
void PrintTo(const ClickPlacedResizeCase& c, std::ostream* os) { *os << c.name; }

class ClickPlacedResizeTest : public PanelControllerTest,
                              public ::testing::WithParamInterface<ClickPlacedResizeCase> {};

// A panel placed by the click alone keeps, as its content shrinks and grows, the edge of the
// visible frame it hangs from, 6 away, and grows no further than the visible frame.
TEST_P(ClickPlacedResizeTest, KeepsTheEdgeItHangsFromInsideTheVisibleFrame) {
    button->setWindow(GetParam().button);
    toggle();
    ASSERT_EQ(controller->window()->geometry(), GetParam().opened);
    content->hint = QSize(320, 150);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), GetParam().shrunk);
    content->hint = QSize(320, 5000);
    model.onContentResize();
    EXPECT_EQ(controller->window()->geometry(), GetParam().grown);
}

// Under a top bar the visible frame runs from Qt y 27 to the screen's bottom; over a bottom bar
// from the screen's top to Qt y 1053, the panel stopping 8 inside its far edge as it would open.
INSTANTIATE_TEST_SUITE_P(
    Bars, ClickPlacedResizeTest,
    ::testing::Values(ClickPlacedResizeCase{"a bar at the top", clickAt(1700, 1068, visibleUnderATopBar),
                                            QRect(1540, 33, 320, 200), QRect(1540, 33, 320, 150),
                                            QRect(1540, 33, 320, 1080 - 8 - 33)},
                      ClickPlacedResizeCase{"a bar at the bottom", clickAt(1700, 12, visibleOverABottomBar),
                                            QRect(1540, 847, 320, 200), QRect(1540, 897, 320, 150),
                                            QRect(1540, 8, 320, 1047 - 8)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PanelControllerTest, AGoneControllerIgnoresItsMonitorsAndTheModel) {
    toggle();
    mouse.press(Point{1500, 700});  // queued before the controller goes
    controller.reset();
    EXPECT_EQ(mouse.installedMonitorCount(), 0u);
    loop.runUntilIdle();
    model.onContentResize();  // does nothing
}

}  // namespace
}  // namespace ordalux
