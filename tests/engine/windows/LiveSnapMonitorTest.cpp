#include "engine/windows/LiveSnapMonitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "engine/windows/DisplayWatcher.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

// A laptop display whose visible area starts below a 25-point menu bar: (0, 25, 1440, 875).
class LiveSnapMonitorTest : public ::testing::Test {
  public:  // the table rows set the desk up through the fixture
    ManualMainLoop loop;
    SimWorld world{loop};
    SimMouse mouse{world};
    std::vector<DisplayInfo> displays;
    std::shared_ptr<LiveSnapMonitor> monitor =
        LiveSnapMonitor::create(world.platform(), mouse, [this] { return displays; });
    Pid notes = 0;
    SimWindowID window = 0;

    void SetUp() override {
        world.display(Rect::make(0, 0, 1440, 900));
        displays = DisplayWatcher::currentDisplays(world);
        world.ownApp("com.quorvane.ordalux.direct", "Ordalux")
            .window("Settings", Rect::make(200, 200, 500, 400));
        auto app = world.app("com.example.notes", "Notes").window("Ideas", Rect::make(300, 300, 600, 400));
        notes = app.pid();
        window = app.lastWindow();
        world.settings.frontmostPID = notes;
        monitor->start();
    }

    Rect frame() { return world.window(window).frame; }
    std::size_t writeCount() const { return world.calls(SimCallKind::axWrite).size(); }
};

TEST_F(LiveSnapMonitorTest, SnapsADraggedWindow) {
    struct Case {
        const char* name;
        Rect start;
        Point delta;  // how far the pointer, and the window with it, travelled
        Rect expected;
    };
    const Case cases[] = {
        {"4.1 pt drag leaving the left edge 10 pt in",
         Rect::make(5.9, 300, 600, 400),
         {4.1, 0},
         Rect::make(0, 300, 600, 400)},
        {"13 pt from the left edge only rounds",
         Rect::make(100.4, 300, 600, 400),
         {-87, 0.2},
         Rect::make(13, 300, 600, 400)},
        {"close to both side edges ends flush right",
         Rect::make(200, 300, 1430, 400),
         {-195, 0},
         Rect::make(10, 300, 1430, 400)},
        {"just below the menu bar moves up to it",
         Rect::make(300, 300, 600, 400),
         {0, -270},
         Rect::make(300, 25, 600, 400)},
        {"centre on no display: the nearest display's right edge",
         Rect::make(300, 300, 600, 400),
         {535, 600},
         Rect::make(840, 900, 600, 400)},
        {"whole points away from every edge: not written",
         Rect::make(300, 300, 600, 400),
         {50, 50},
         Rect::make(350, 350, 600, 400)},
        {"exactly 4 pt is a click", Rect::make(6, 300, 600, 400), {4, 0}, Rect::make(10, 300, 600, 400)},
        {"3 pt is a click", Rect::make(7, 300, 600, 400), {0, 3}, Rect::make(7, 303, 600, 400)},
    };
    for (const Case& c : cases) {
        world.window(window).frame = c.start;
        world.clearJournal();
        const Point from{c.start.origin.x + 20, c.start.origin.y + 10};
        mouse.dragWindow(window, from, {from.x + c.delta.x, from.y + c.delta.y});
        EXPECT_EQ(frame(), c.expected) << c.name;
        const Rect dragged = c.start.offsetBy(c.delta.x, c.delta.y);
        const auto positionWrites = world.writes(window, AXAttribute::position);
        EXPECT_EQ(positionWrites.size(), dragged == c.expected ? 0u : 1u) << c.name;
        // Snapping never changes the size, so the size is never written.
        EXPECT_TRUE(world.writes(window, AXAttribute::size).empty()) << c.name;
    }
}

TEST_F(LiveSnapMonitorTest, LeavesAloneAWindowTheDragDidNotMove) {
    // Off whole points and 10 pt from the left edge: a drag that moved it would snap it.
    world.window(window).frame = Rect::make(10.5, 300, 600, 400);
    // A text selection or a drawing stroke inside the window.
    mouse.dragWithoutWindow({100, 400}, {300, 420});
    EXPECT_EQ(frame(), Rect::make(10.5, 300, 600, 400));
    EXPECT_EQ(writeCount(), 0u);

    // A release without a press seen (the monitor came during a drag) proves nothing either.
    monitor->stop();
    mouse.press({100, 400});
    monitor->start();
    world.window(window).frame = Rect::make(10.5, 320, 600, 400);
    mouse.release({100, 420});
    EXPECT_EQ(writeCount(), 0u);
}

TEST_F(LiveSnapMonitorTest, DoesNothingWithoutWhatItNeeds) {
    struct Case {
        const char* name;
        std::function<void(LiveSnapMonitorTest&)> setUp;
    };
    const Case cases[] = {
        {"this program is frontmost",
         [](LiveSnapMonitorTest& t) { t.world.settings.frontmostPID = t.world.settings.ownPID; }},
        {"no frontmost application", [](LiveSnapMonitorTest& t) { t.world.settings.frontmostPID.reset(); }},
        {"no Accessibility permission", [](LiveSnapMonitorTest& t) { t.world.settings.trusted = false; }},
        {"no focused window",
         [](LiveSnapMonitorTest& t) {
             t.world.edit(t.notes).model().readOverrides["AXFocusedWindow"] =
                 AXCopyResult::failed(AXError::noValue);
         }},
        {"size unreadable",
         [](LiveSnapMonitorTest& t) {
             t.world.window(t.window).readOverrides["AXSize"] = AXCopyResult::failed(AXError::cannotComplete);
         }},
        {"no displays", [](LiveSnapMonitorTest& t) { t.displays.clear(); }},
    };
    for (const Case& c : cases) {
        c.setUp(*this);
        world.window(window).frame = Rect::make(5.5, 300, 600, 400);
        world.clearJournal();
        mouse.dragWindow(window, {50, 310}, {55, 310});
        EXPECT_EQ(frame(), Rect::make(10.5, 300, 600, 400)) << c.name;
        EXPECT_EQ(writeCount(), 0u) << c.name;
        // Back to a desk where the same drag snaps.
        world.settings.frontmostPID = notes;
        world.settings.trusted = true;
        world.application(notes).readOverrides.clear();
        world.window(window).readOverrides.clear();
        displays = DisplayWatcher::currentDisplays(world);
    }
    world.window(window).frame = Rect::make(5.5, 300, 600, 400);
    mouse.dragWindow(window, {50, 310}, {55, 310});
    EXPECT_EQ(frame(), Rect::make(0, 300, 600, 400));
}

TEST_F(LiveSnapMonitorTest, StartStopAndLifetime) {
    monitor->start();
    EXPECT_EQ(mouse.installCount(), 1);
    EXPECT_TRUE(monitor->isStarted());

    monitor->stop();
    monitor->stop();
    EXPECT_EQ(mouse.installedMonitorCount(), 0u);
    EXPECT_FALSE(monitor->isStarted());
    world.window(window).frame = Rect::make(5.5, 300, 600, 400);
    mouse.dragWindow(window, {50, 310}, {55, 310});
    EXPECT_EQ(writeCount(), 0u) << "stopped";

    // Released while started: the system keeps the monitor, whose handler does nothing.
    monitor->start();
    monitor.reset();
    EXPECT_EQ(mouse.installedMonitorCount(), 1u);
    mouse.dragWindow(window, {50, 310}, {55, 310});
    EXPECT_EQ(writeCount(), 0u);

    // A system that declines the monitor leaves it stopped.
    mouse.declinesMonitors = true;
    auto another = LiveSnapMonitor::create(world.platform(), mouse, [this] { return displays; });
    another->start();
    EXPECT_FALSE(another->isStarted());
}

}  // namespace
}  // namespace ordalux
