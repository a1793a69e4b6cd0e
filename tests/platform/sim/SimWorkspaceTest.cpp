#include <gtest/gtest.h>

#include <vector>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

TEST(SimWorkspace, LaunchesAndQuitsAreNotifiedOnTheMainLoop) {
    ManualMainLoop loop;
    SimWorld world{loop};
    SimInstalledApp& mail = world.installed("com.example.mail", "Mail", "/Applications/Mail.app");
    SimWindow inbox;
    inbox.title = "Inbox";
    inbox.frame = Rect::make(0, 0, 400, 300);
    mail.windowsAtLaunch = {inbox};
    mail.windowsDelay = seconds(3);

    std::vector<std::pair<bool, std::optional<RunningApplication>>> seen;
    world.workspace().addApplicationObserver(
        WorkspaceNotification::didLaunchApplication,
        [&](const std::optional<RunningApplication>& app) { seen.emplace_back(true, app); });
    world.workspace().addApplicationObserver(
        WorkspaceNotification::didTerminateApplication,
        [&](const std::optional<RunningApplication>& app) { seen.emplace_back(false, app); });

    loop.advanceSeconds(2);
    const Pid pid = world.launch("com.example.mail");
    EXPECT_TRUE(seen.empty());
    loop.runUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_EQ(seen[0].second->pid, pid);
    EXPECT_EQ(seen[0].second->launchDate, loop.wallNow());

    // The window opens 3 s after launch.
    EXPECT_EQ(world.findWindow("Inbox"), nullptr);
    loop.advanceSeconds(2.9);
    world.applyDue();
    EXPECT_EQ(world.findWindow("Inbox"), nullptr);
    loop.advanceSeconds(0.1);
    world.applyDue();
    ASSERT_NE(world.findWindow("Inbox"), nullptr);

    world.quit(pid);
    world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[1].second->pid, pid);
    EXPECT_FALSE(seen[2].second.has_value());
}

TEST(SimWorkspace, HiddenApplicationsLeaveTheScreen) {
    ManualMainLoop loop;
    SimWorld world{loop};
    const Pid notes =
        world.app("com.example.notes", "Notes").window("Ideas", Rect::make(0, 0, 400, 300)).pid();
    const Pid stubborn =
        world.app("com.example.stubborn", "Stubborn").window("Main", Rect::make(0, 0, 400, 300)).pid();
    world.application(stubborn).refusesHide = true;
    auto onScreenCount = [&] {
        return world.windowList().copyWindowInfo(WindowListOption::onScreenOnly).dictionaries()->size();
    };

    EXPECT_TRUE(world.workspace().hide(notes));
    EXPECT_FALSE(world.workspace().hide(stubborn));
    EXPECT_TRUE(world.workspace().runningApplication(notes)->isHidden);
    EXPECT_EQ(onScreenCount(), 1u);
    EXPECT_TRUE(world.workspace().unhide(notes));
    EXPECT_EQ(onScreenCount(), 2u);
    EXPECT_EQ(world.calls(SimCallKind::hide).size(), 2u);

    EXPECT_FALSE(world.workspace().frontmostApplication());
    world.settings.frontmostPID = notes;
    EXPECT_EQ(world.workspace().frontmostApplication()->pid, notes);
    world.quit(notes);
    EXPECT_FALSE(world.workspace().frontmostApplication());
}

TEST(SimMouse, MonitorsSeeTheEventsOfTheirMask) {
    ManualMainLoop loop;
    SimWorld world{loop};
    SimMouse mouse{world};
    const SimWindowID window =
        world.app("com.example.notes", "Notes").window("Ideas", Rect::make(100, 100, 400, 300)).lastWindow();
    std::vector<std::pair<MouseEventType, Point>> downs, all;
    mouse.addGlobalMonitor(mouseEventMask(MouseEventType::leftMouseDown),
                           [&](MouseEventType type) { downs.emplace_back(type, mouse.mouseLocation()); });
    const auto token = mouse.addGlobalMonitor(
        mouseEventMask(MouseEventType::leftMouseDown) | mouseEventMask(MouseEventType::leftMouseUp),
        [&](MouseEventType type) { all.emplace_back(type, mouse.mouseLocation()); });
    ASSERT_TRUE(token);

    mouse.dragWindow(window, {150, 110}, {170, 140});
    EXPECT_EQ(world.window(window).frame, Rect::make(120, 130, 400, 300));
    EXPECT_EQ(downs.size(), 1u);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], std::make_pair(MouseEventType::leftMouseDown, Point{150, 110}));
    EXPECT_EQ(all[1], std::make_pair(MouseEventType::leftMouseUp, Point{170, 140}));

    mouse.removeMonitor(*token);
    mouse.dragWithoutWindow({0, 0}, {10, 10});
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(mouse.installedMonitorCount(), 1u);
}

}  // namespace
}  // namespace ordalux
