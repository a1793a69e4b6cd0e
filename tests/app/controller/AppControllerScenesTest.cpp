#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"
#include "core/automation/CalendarZone.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Outcome = AppController::SceneApplyOutcome;

class AppControllerScenesTest : public controllertest::AppControllerTest {
  public:
    int posted = 0;
    NotificationCenter::Connection connection =
        notifications.addObserver(AppController::sceneStateChanged, [this] { ++posted; });

    // A scene whose only window belongs to an application that is not running: its first
    // placement moves nothing and leaves the window to the retry passes.
    SceneRecord addWaitingScene(const std::string& name, const char* uuid) {
        auto scene = addScene(name, Rect::make(0, 0, 700, 500), uuid);
        scene.layout.windows[0].bundleID = "com.example.books";
        scene.layout.windows[0].appName = "Books";
        controller->scenes().update(scene);
        return scene;
    }
    static std::string text(const SimAnalytics::Event& event, const std::string& key) {
        return std::get<std::string>(event.properties.at(key));
    }
};

TEST_F(AppControllerScenesTest, OneOperationIDRunsThroughTheThreeSceneEventsAndTheRetryLineFollows) {
    launch();
    const auto scene = addWaitingScene("Reading", "5A1E0000-0000-4000-8000-000000000001");
    ASSERT_EQ(controller->applyScene(scene.id, false, "panel"), Outcome::started);
    EXPECT_EQ(controller->applyCount(), 1);
    EXPECT_EQ(panel.lastAction(), "Applying Reading: waiting for windows to open");
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(controller->liveSnap().isStarted());

    loop.advance(std::chrono::seconds(5));  // five retry passes 0.8 s apart
    // The retry summary replaces the waiting line; the window never came, so it is a problem.
    EXPECT_NE(panel.lastAction(), "Applying Reading: waiting for windows to open");
    EXPECT_EQ(panel.restoreNote(), panel.lastAction());

    const auto applied = events("scene_applied");
    const auto reported = events("scene_placement_reported");
    ASSERT_EQ(applied.size(), 1u);
    ASSERT_EQ(reported.size(), 2u);
    const auto id = text(applied[0], "operation_id");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(text(applied[0], "source"), "panel");
    EXPECT_EQ(text(reported[0], "operation_id"), id);
    EXPECT_EQ(text(reported[0], "report_stage"), "initial");
    EXPECT_EQ(text(reported[0], "outcome"), "pending");
    EXPECT_EQ(text(reported[1], "operation_id"), id);
    EXPECT_EQ(text(reported[1], "report_stage"), "final");
    EXPECT_EQ(text(reported[1], "outcome"), "unresolved");
    EXPECT_EQ(std::get<std::int64_t>(reported[1].properties.at("duration_ms")), 4000);
}

TEST_F(AppControllerScenesTest, ANewerSceneCancelsTheWaitingOneWithoutItsLine) {
    launch();
    const auto waiting = addWaitingScene("Reading", "5A1E0000-0000-4000-8000-000000000001");
    const auto focus =
        addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    controller->applyScene(waiting.id, false, "panel");
    loop.advance(std::chrono::seconds(1));
    controller->applyScene(focus.id, false, "hotkey");
    loop.advance(std::chrono::seconds(10));

    EXPECT_EQ(panel.lastAction(), "Applied Focus: 1 windows");
    EXPECT_EQ(panel.restoreNote(), "");
    EXPECT_EQ(panel.activeSceneName(), std::optional<std::string>("Focus"));
    const auto applied = events("scene_applied");
    const auto reported = events("scene_placement_reported");
    ASSERT_EQ(applied.size(), 2u);
    // The first one's initial report, its cancelled final report, then the second's initial report.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(text(reported[1], "operation_id"), text(applied[0], "operation_id"));
    EXPECT_EQ(text(reported[1], "outcome"), "canceled");
    EXPECT_EQ(text(reported[1], "source"), "panel");
    EXPECT_EQ(text(reported[2], "operation_id"), text(applied[1], "operation_id"));
    EXPECT_EQ(text(reported[2], "source"), "hotkey");
    EXPECT_EQ(controller->applyCount(), 2);
}

TEST_F(AppControllerScenesTest, StashingCancelsTheRetryPassesAndBringingBackSnapsAgain) {
    launch();
    const auto waiting = addWaitingScene("Reading", "5A1E0000-0000-4000-8000-000000000001");
    controller->applyScene(waiting.id, false, "panel");
    const auto waitingLine = panel.lastAction();
    loop.advance(std::chrono::seconds(1));
    controller->toggleStash();
    EXPECT_EQ(panel.lastAction(), "Desk stashed");
    EXPECT_FALSE(controller->liveSnap().isStarted());
    const auto reported = events("scene_placement_reported");
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(text(reported[1], "outcome"), "canceled");
    loop.advance(std::chrono::seconds(10));
    EXPECT_EQ(panel.lastAction(), "Desk stashed") << "no retry line after a cancel";
    EXPECT_NE(waitingLine, "");

    controller->toggleStash();
    EXPECT_EQ(panel.lastAction(), "Desk brought back");
    EXPECT_TRUE(controller->liveSnap().isStarted()) << "the scene is still active";
}

TEST_F(AppControllerScenesTest, RefusedApplicationsDoNothing) {
    launch();
    const auto focus =
        addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    EXPECT_EQ(
        controller->applyScene(*Uuid::fromString("5A1E0000-0000-4000-8000-0000000000FF"), false, "shortcuts"),
        Outcome::sceneMissing);

    startOlderCopy();
    ASSERT_TRUE(controller->isPaused());
    bool placed = false;
    EXPECT_EQ(controller->applyScene(focus.id, false, "panel", [&](const RestoreReport&) { placed = true; }),
              Outcome::paused);
    loop.advance(std::chrono::seconds(5));

    EXPECT_FALSE(placed);
    EXPECT_EQ(controller->applyCount(), 0);
    EXPECT_TRUE(events("scene_applied").empty());
    EXPECT_FALSE(controller->hasSceneApplier());
    EXPECT_EQ(posted, 0);
}

TEST_F(AppControllerScenesTest, AStagedSceneWaitsASecondAndItsCompletionNeedsTheController) {
    launch();
    // Hiding the other applications clears the stage, which a staged application waits after.
    auto focus = addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    focus.hidesOtherApps = true;
    controller->scenes().update(focus);
    std::optional<RestoreReport> placed;
    controller->applyScene(focus.id, true, "trigger", [&](const RestoreReport& report) { placed = report; });
    loop.advance(AppController::triggeredStageDelay - Duration{1});
    EXPECT_FALSE(placed.has_value());
    loop.advance(Duration{1});
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->restored, 1);
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(0, 0, 1000, 1000));
    EXPECT_EQ(posted, 1);

    // Gone before the placement: nothing more happens, and the callback is not called.
    controller->revertScene();
    EXPECT_EQ(posted, 2);
    placed.reset();
    controller->applyScene(focus.id, true, "trigger", [&](const RestoreReport& report) { placed = report; });
    controller.reset();
    loop.advance(std::chrono::seconds(5));
    EXPECT_FALSE(placed.has_value());
    EXPECT_EQ(posted, 2);
}

TEST_F(AppControllerScenesTest,
       HidingOtherAppsPutsTheOwnWindowsAwayButLeavesTheLayoutsWindowForItsOwnScenes) {
    settingsWindow = std::make_shared<controllertest::FakeSectionWindow::State>();
    layoutsWindow = std::make_shared<controllertest::FakeSectionWindow::State>();
    launch();
    int closes = 0;
    panel.onRequestClose = [&] { ++closes; };
    auto scene = addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    scene.hidesOtherApps = true;
    controller->scenes().update(scene);

    // Nothing built yet: the handler builds neither window.
    controller->applyScene(scene.id, false, "panel");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller->hasSettingsWindow());
    EXPECT_FALSE(controller->hasLayoutsWindow());

    struct Case {
        const char* source;
        int layoutsOrderedOut;
        int layoutsBroughtFront;
    };
    for (const Case& c : {Case{"panel", 1, 0}, Case{"layouts", 0, 1}}) {
        SCOPED_TRACE(c.source);
        panel.onOpenSettings();
        panel.onOpenLayouts();
        EXPECT_TRUE(settingsWindow->visible && layoutsWindow->visible);
        *settingsWindow = {1, 0, 0, true};
        *layoutsWindow = {1, 0, 0, true};
        controller->applyScene(scene.id, false, c.source);
        loop.advance(std::chrono::seconds(5));
        EXPECT_EQ(settingsWindow->orderedOut, 1);
        EXPECT_EQ(layoutsWindow->orderedOut, c.layoutsOrderedOut);
        EXPECT_EQ(layoutsWindow->broughtFront, c.layoutsBroughtFront);
    }
    EXPECT_EQ(closes, 3);
}

TEST_F(AppControllerScenesTest, SavingTheCurrentWindowsMakesANamedSceneOfTheDesk) {
    launch();
    struct Case {
        std::optional<std::string> name;
        const char* expected;
    };
    const Case cases[] = {{std::nullopt, "Scene 1"}, {" \n\t ", "Scene 2"}, {"  Deep work\n", "Deep work"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto scene = controller->saveCurrentAsScene(c.name, "panel");
        EXPECT_EQ(scene.name, c.expected);
        EXPECT_EQ(scene.layout.layoutName, c.expected);
        EXPECT_EQ(controller->scenes().scene(scene.id), scene);
    }
    const auto all = controller->scenes().allScenes();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].layout.windows.size(), 2u);
    EXPECT_EQ(all[0].gutter, PresetGutter::minimal);
    EXPECT_EQ(all[0].configID, controller->layouts().allLayouts().front().configID);
    EXPECT_FALSE(all[0].hidesOtherApps || all[0].closesOtherApps || all[0].opensMissingApps || all[0].hotKey);
    EXPECT_EQ(panel.lastAction(), "Scene saved");
    EXPECT_EQ(panel.scenes().size(), 3u);
    EXPECT_EQ(editorRefreshes, 3);
    EXPECT_EQ(posted, 0);

    const auto created = events("scene_created");
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(created[2].properties.at("window_count")), 2);
    EXPECT_EQ(std::get<std::int64_t>(created[2].properties.at("scene_count")), 3);

    // The panel's button saves too.
    panel.onSaveScene();
    EXPECT_EQ(controller->scenes().allScenes().back().name, "Scene 4");
}

TEST_F(AppControllerScenesTest, ThePanelsSceneRowAppliesFromThePanel) {
    launch();
    const auto focus =
        addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    panel.onApplyScene(focus.id);
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(0, 0, 1000, 1000));
    ASSERT_EQ(events("scene_applied").size(), 1u);
    EXPECT_EQ(text(events("scene_applied")[0], "source"), "panel");
    EXPECT_EQ(panel.activeSceneName(), std::optional<std::string>("Focus"));
}

}  // namespace
}  // namespace ordalux
