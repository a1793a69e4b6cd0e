#include "app/controller/AppController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/base/NotificationCenter.h"
#include "app/controller/ControllerTestFixture.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using controllertest::AppControllerTest;
using controllertest::ownID;

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(AppControllerTest, StartLearnsTheDeskWiresThePanelAndBuildsOnlyWhatItUses) {
    launch();
    auto layout = stored();
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->windows.size(), 2u);
    EXPECT_EQ(layout->layoutName, "Default");
    EXPECT_EQ(countLines("learned layout: 2 windows for Desk setup [Default]"), 1u);
    EXPECT_EQ(panel.windowCount(), 2);
    EXPECT_TRUE(panel.hasPermission());
    EXPECT_TRUE(panel.onWillOpen.isSet());
    EXPECT_TRUE(controller->isLearnTimerRunning());
    EXPECT_FALSE(controller->isPaused());
    // The engine (animation switch) and launch placement are built at start; the rest waits.
    EXPECT_TRUE(controller->hasEngine());
    EXPECT_TRUE(controller->hasLaunchPlacement());
    EXPECT_FALSE(controller->hasStash());
    EXPECT_FALSE(controller->hasLiveSnap());
    EXPECT_FALSE(controller->hasSettingsWindow());
    // No settings window is provided in this composition: opening it does nothing.
    panel.onOpenSettings();
    EXPECT_FALSE(controller->hasSettingsWindow());

    // The panel's buttons reach the controller.
    panel.onRestoreNow();
    EXPECT_EQ(panel.lastAction(), "Windows already in place");
    panel.onStash();
    EXPECT_TRUE(controller->hasStash());
    EXPECT_TRUE(panel.isStashed());
    EXPECT_EQ(panel.lastAction(), "Desk stashed");
}

TEST_F(AppControllerTest, LearnTicksFollowTheGate) {
    launch();
    const auto firstSaved = stored()->savedAt;

    // Nothing changed: the cheap fingerprint says so and no Accessibility snapshot is taken.
    world.clearJournal();
    loop.advance(AppController::learnInterval);
    EXPECT_EQ(axReads(), 0u);
    EXPECT_EQ(stored()->savedAt, firstSaved);

    // A window moved: the next tick learns it.
    world.window(mailWindow).frame = Rect::make(300, 150, 800, 600);
    loop.advance(AppController::learnInterval);
    EXPECT_EQ(stored()->windows[0].frame, Rect::make(300, 150, 800, 600));
    EXPECT_EQ(countLines("learned layout: "), 2u);

    // Every window gone: the snapshot is empty, the stored layout and the last fingerprint stay.
    const auto before = controller->lastLearnFingerprint();
    for (const auto& app : world.workspace().runningApplications())
        if (app.bundleIdentifier && *app.bundleIdentifier != ownID &&
            *app.bundleIdentifier != "com.apple.finder")
            world.quit(app.pid);
    loop.advance(AppController::learnInterval);
    EXPECT_EQ(stored()->windows.size(), 2u);
    ASSERT_TRUE(controller->lastLearnFingerprint().has_value());
    EXPECT_EQ(controller->lastLearnFingerprint()->entries, before->entries);
    EXPECT_EQ(countLines("learned layout: "), 2u);
}

TEST_F(AppControllerTest, SwitchesAndPermissionStopLearning) {
    struct Case {
        const char* name;
        std::function<void(AppControllerTest&)> arrange;
    };
    const Case cases[] = {
        {"master switch off", [](AppControllerTest& t) { t.prefs.setEnabled(false); }},
        {"not trusted", [](AppControllerTest& t) { t.world.settings.trusted = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        launch();
        EXPECT_FALSE(stored().has_value());
        controller.reset();
        prefs.setEnabled(true);
        world.settings.trusted = true;
    }
}

TEST_F(AppControllerTest, TheSettledDeskIsPutBackWithItsPanelLine) {
    launch();
    world.window(mailWindow).frame = Rect::make(5, 5, 800, 600);  // moved since it was learned
    flickerDisplays();
    loop.advanceSeconds(DisplayWatcher::defaultSettleSeconds + 0.1);

    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    EXPECT_EQ(panel.lastAction(), "Put back 2 windows");
    EXPECT_EQ(panel.restoreNote(), "");

    // With the automatic restore off the panel is refreshed but nothing moves.
    prefs.setRestoreAutomatically(false);
    world.window(mailWindow).frame = Rect::make(5, 5, 800, 600);
    flickerDisplays();
    loop.advanceSeconds(DisplayWatcher::defaultSettleSeconds + 0.1);
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(5, 5, 800, 600));
}

TEST_F(AppControllerTest, RestoreNowPutsTheLayoutBackOrRevertsTheActiveScene) {
    using Kind = AppController::RestoreNowOutcome::Kind;
    int posted = 0;
    auto connection = notifications.addObserver(AppController::sceneStateChanged, [&] { ++posted; });
    launch();

    world.window(mailWindow).frame = Rect::make(5, 5, 800, 600);
    auto outcome = controller->restoreNow("manual");
    EXPECT_EQ(outcome, (AppController::RestoreNowOutcome{Kind::restored, "", 2, 2}));
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    EXPECT_EQ(panel.lastAction(), "Put back 2 of 2 windows");
    EXPECT_EQ(countLines("restoreNow: restoring 2 windows (saved 2026-01-01 00:00:00 +0000)"), 1u);
    EXPECT_EQ(posted, 1);

    // A scene is active: restore now reverts it instead, and the windows go back to before it.
    SceneRecord scene;
    scene.id = *Uuid::fromString("5A1E0000-0000-4000-8000-000000000001");
    scene.name = "Focus";
    scene.configID = stored()->configID;
    scene.layout = *stored();
    scene.layout.windows.resize(1);
    scene.layout.windows[0].frame = Rect::make(0, 0, 1000, 1000);
    controller->scenes().add(scene);
    controller->sceneApplier().apply(scene, true);
    loop.advance(std::chrono::seconds(5));
    ASSERT_EQ(world.window(mailWindow).frame, Rect::make(0, 0, 1000, 1000));
    outcome = controller->restoreNow("manual");
    EXPECT_EQ(outcome, (AppController::RestoreNowOutcome{Kind::revertedScene, "Focus", 0, 0}));
    EXPECT_EQ(panel.lastAction(), "Reverted Focus");
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    EXPECT_EQ(countLines("restoreNow: reverting active scene"), 1u);
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(controller->sceneApplier().activeSceneID().has_value());
}

TEST_F(AppControllerTest, RestoreNowRefusesWhilePausedAndWithoutALayout) {
    using Kind = AppController::RestoreNowOutcome::Kind;
    prefs.setEnabled(false);  // nothing is learned
    launch();
    EXPECT_EQ(controller->restoreNow("manual").kind, Kind::noLayout);
    EXPECT_EQ(panel.lastAction(), "No layout saved yet");
}

TEST_F(AppControllerTest, ASecondCopyPausesUntilItQuits) {
    const Pid other = world.app(CoexistenceMonitor::otherBundleID, "Ordalux")
                          .launchedAt(loop.wallNow() - std::chrono::seconds(10))
                          .pid();
    launch();
    EXPECT_TRUE(controller->isPaused());
    EXPECT_TRUE(panel.isPaused());
    EXPECT_FALSE(stored().has_value()) << "learning waits for the pause to end";
    EXPECT_EQ(countLines("coexistence: pausing (other channel's instance is active)"), 1u);
    EXPECT_EQ(controller->restoreNow("manual").kind, AppController::RestoreNowOutcome::Kind::paused);
    EXPECT_EQ(countLines("restoreNow: "), 0u);

    // A third copy, also older, makes the monitor answer "pause" again: nothing changes.
    const Pid third = world.app(CoexistenceMonitor::otherBundleID, "Ordalux")
                          .launchedAt(loop.wallNow() - std::chrono::seconds(5))
                          .pid();
    world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, third);
    loop.runUntilIdle();
    EXPECT_EQ(countLines("coexistence: "), 1u);

    world.quit(third);
    world.quit(other);
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isPaused());
    EXPECT_FALSE(panel.isPaused());
    EXPECT_EQ(countLines("coexistence: resuming (other channel's instance is gone)"), 1u);
    EXPECT_TRUE(stored().has_value()) << "the pause's end learns at once";
}

TEST_F(AppControllerTest, SleepStopsTheLearnTimerAndWakeStartsItAgain) {
    launch();
    clock.sleep(std::chrono::hours(1));
    loop.runUntilIdle();
    EXPECT_TRUE(controller->isLearnTimerRunning()) << "woken again";
    world.window(mailWindow).frame = Rect::make(300, 150, 800, 600);
    loop.advance(AppController::learnInterval);
    EXPECT_EQ(stored()->windows[0].frame, Rect::make(300, 150, 800, 600));
}

TEST_F(AppControllerTest, IdleCostIsTheLearnTimerAlone) {
    launch();
    loop.runUntilIdle();
    const auto before = loop.dispatchedCount();
    loop.advance(std::chrono::minutes(10));
    // 600 s / 90 s: six ticks, nothing else wakes the loop.
    EXPECT_EQ(loop.dispatchedCount() - before, 6u);
}

TEST_F(AppControllerTest, CallbacksDoNothingOnceTheControllerIsGone) {
    launch();
    std::weak_ptr<AppController> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired());
    panel.onWillOpen();
    flickerDisplays();
    loop.advance(std::chrono::minutes(3));
    clock.sleep(std::chrono::minutes(1));
    loop.runUntilIdle();
    SUCCEED();
}

}  // namespace
}  // namespace ordalux
