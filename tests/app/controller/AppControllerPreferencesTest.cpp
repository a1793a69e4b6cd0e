#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"

namespace ordalux {
namespace {

class AppControllerPreferencesTest : public controllertest::AppControllerTest {
  public:
    Pid runningPid(const std::string& bundleID) {
        for (const auto& app : world.platform().workspace.runningApplications())
            if (app.bundleIdentifier == bundleID) return app.pid;
        return 0;
    }
};

TEST_F(AppControllerPreferencesTest, TheStoredSettleDelayAppliesFromStartUp) {
    prefs.setDisplaySettleSeconds(2.0);
    launch();
    loop.runUntilIdle();
    EXPECT_EQ(controller->displayWatcher()->settleSeconds, 2.0);
    flickerDisplays();
    loop.advanceSeconds(1.9);
    EXPECT_TRUE(controller->displayWatcher()->isSettling());
    loop.advanceSeconds(0.2);
    EXPECT_FALSE(controller->displayWatcher()->isSettling());
}

TEST_F(AppControllerPreferencesTest, LaunchPlacementFollowsItsSwitchAtEachLaunch) {
    launch();
    loop.runUntilIdle();
    const Rect learned = stored()->windows[0].frame;
    auto& installed = world.installed("com.example.mail", "Mail", "/Applications/Mail.app");
    for (const bool place : {false, true}) {
        SimWindow late;
        late.title = place ? "Drafts placed" : "Drafts left";
        late.frame = Rect::make(700, 400, 500, 300);
        installed.windowsAtLaunch = {late};
        world.quit(runningPid("com.example.mail"));
        loop.runUntilIdle();
        prefs.setPlaceNewApps(place);
        world.launch("com.example.mail");
        loop.advanceSeconds(5);
        const SimWindow* inbox = world.findWindow(*late.title);
        ASSERT_NE(inbox, nullptr);
        EXPECT_EQ(inbox->frame, place ? learned : late.frame) << place;
    }
}

}  // namespace
}  // namespace ordalux
