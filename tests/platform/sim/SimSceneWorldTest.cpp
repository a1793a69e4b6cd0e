// What the simulated world does when a scene hides, quits, sets desktop pictures, opens
// applications whose windows come late, and moves windows in and out of full screen.

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

class SimSceneWorldTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    void SetUp() override {
        world.display(Rect::make(0, 0, 1512, 982));
        world.display(Rect::make(1512, 0, 2560, 1440));
    }
};

TEST_F(SimSceneWorldTest, HideUnhideAndQuitRequests) {
    const Pid mail =
        world.app("com.example.mail", "Mail").window("Inbox", Rect::make(10, 40, 500, 400)).pid();
    const Pid slow = world.app("com.example.slow", "Slow").pid();
    const Pid stubborn = world.app("com.example.stubborn", "Stubborn").pid();
    world.application(slow).quitsAfter = seconds(2);
    world.application(stubborn).quitsAfter = std::nullopt;

    EXPECT_TRUE(world.workspace().hide(mail));
    EXPECT_TRUE(world.application(mail).hidden);
    EXPECT_TRUE(world.workspace().unhide(mail));
    EXPECT_FALSE(world.application(mail).hidden);

    EXPECT_TRUE(world.workspace().terminate(mail));
    EXPECT_TRUE(world.workspace().terminate(slow));
    EXPECT_TRUE(world.workspace().terminate(stubborn));
    EXPECT_FALSE(world.application(mail).running);
    EXPECT_TRUE(world.findWindow("Inbox")->closed);
    loop.advance(seconds(2));
    world.applyDue();
    EXPECT_FALSE(world.application(slow).running);
    EXPECT_TRUE(world.application(stubborn).running);
    EXPECT_FALSE(world.workspace().terminate(mail));  // no longer running
    EXPECT_EQ(world.calls(SimCallKind::terminate).size(), 4u);
    EXPECT_EQ(world.calls(SimCallKind::hide).size(), 1u);
    EXPECT_EQ(world.calls(SimCallKind::unhide).size(), 1u);
}

TEST_F(SimSceneWorldTest, DesktopPicturesPerScreen) {
    EXPECT_TRUE(world.workspace().setDesktopImage("file:///a.jpg", 1));
    EXPECT_FALSE(world.workspace().setDesktopImage("file:///a.jpg", 2));
    world.desktopImageFails = true;
    EXPECT_FALSE(world.workspace().setDesktopImage("file:///b.jpg", 0));
    EXPECT_EQ(world.desktopImages, (std::map<DisplayID, std::string>{{2, "file:///a.jpg"}}));
}

TEST_F(SimSceneWorldTest, LaunchWindowsCanComeLaterCountedFromTheLaunch) {
    SimInstalledApp& calendar =
        world.installed("com.example.calendar", "Calendar", "/Applications/Calendar.app");
    calendar.launchDelay = seconds(0.5);
    calendar.windowsDelay = seconds(1.0);
    SimWindow week;
    week.title = "Week";
    week.frame = Rect::make(100, 100, 600, 400);
    calendar.windowsAtLaunch = {week};

    world.workspace().openApplication("/Applications/Calendar.app", true);
    loop.advance(seconds(1.2));  // nobody looked at the world at 0.5 s
    world.applyDue();
    SimApp* app = world.findApplication("com.example.calendar");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->windows.empty());
    loop.advance(seconds(0.3));  // 1.0 s after the launch at 0.5 s
    world.applyDue();
    ASSERT_EQ(app->windows.size(), 1u);
    EXPECT_EQ(world.window(app->windows[0]).frame, Rect::make(100, 100, 600, 400));
}

TEST_F(SimSceneWorldTest, FullScreenCoversTheDisplayAndLeavingItGivesTheWindowedFrameBack) {
    const SimWindowID id =
        world.app("com.example.a", "A").window("W", Rect::make(1600, 100, 800, 600)).lastWindow();
    const SimWindowID away = world.app("com.example.b", "B")
                                 .window("Away", Rect::make(0, 0, 1512, 982))
                                 .fullScreenOnOtherSpace(Rect::make(0, 0, 1512, 982))
                                 .lastWindow();
    world.window(away).windowedFrame = Rect::make(50, 60, 400, 300);

    EXPECT_EQ(
        world.accessibility().setAttributeValue(world.elementOf(id), AXAttribute::fullScreen, AXValue(true)),
        AXError::success);
    EXPECT_EQ(world.window(id).frame, Rect::make(1512, 0, 2560, 1440));
    world.accessibility().setAttributeValue(world.elementOf(id), AXAttribute::fullScreen, AXValue(false));
    EXPECT_EQ(world.window(id).frame, Rect::make(1600, 100, 800, 600));

    world.accessibility().setAttributeValue(world.elementOf(away), AXAttribute::fullScreen, AXValue(false));
    EXPECT_EQ(world.window(away).frame, Rect::make(50, 60, 400, 300));
    EXPECT_TRUE(world.window(away).onCurrentSpace);
    EXPECT_TRUE(world.window(away).listedByAX);
}

TEST_F(SimSceneWorldTest, AWindowThatRefusesToMinimizeAcceptsTheWriteAndStays) {
    const SimWindowID id =
        world.app("com.example.a", "A").window("W", Rect::make(10, 40, 800, 600)).lastWindow();
    world.window(id).refusesMinimize = true;
    EXPECT_EQ(
        world.accessibility().setAttributeValue(world.elementOf(id), AXAttribute::minimized, AXValue(true)),
        AXError::success);
    EXPECT_FALSE(world.window(id).minimized);
}

}  // namespace
}  // namespace ordalux
