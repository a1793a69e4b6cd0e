// The applier's timing rules one at a time: staging, retry passes, re-entry polls, the
// owner going away, the desktop picture and the applications it opens and unhides.

#include "engine/scenes/SceneApplier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "support/SceneTestSupport.h"

namespace ordalux {
namespace {

using restoretest::savedWindow;
using scenetest::sceneOf;

class SceneApplierTest : public ::testing::Test, protected scenetest::SceneFixture {
  protected:
    SimWindowID inbox = 0;

    void SetUp() override {
        inbox = world.app("com.example.mail", "Mail")
                    .window("Inbox", Rect::make(700, 400, 600, 400))
                    .lastWindow();
    }

    SceneRecord mailScene(std::string name = "Focus") {
        return sceneOf(std::move(name),
                       {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    }

    std::vector<Pid> pidsOfKind(SimCallKind kind) const {
        std::vector<Pid> out;
        for (const SimCall& call : world.calls(kind)) out.push_back(call.pid);
        return out;
    }

    std::size_t restoreReports() {
        const auto lines = env.logLines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("restore report: ", 0) == 0; }));
    }
};

// ----- When the placement comes -----

enum class Stage {
    nothingToClear,
    onlyMinimizedWindows,
    oneWindow,
    appWithoutBundleID,
    otherApp,
    fullScreenWindow
};

struct StagingCase {
    const char* name;
    bool hides;
    bool closes;
    bool staged;
    Stage stage;
    double placedAt;  // seconds after `apply`
};

void PrintTo(const StagingCase& c, std::ostream* os) { *os << c.name; }

class SceneStagingTest : public SceneApplierTest, public ::testing::WithParamInterface<StagingCase> {};

TEST_P(SceneStagingTest, PlacesWhenTheRulesSay) {
    const StagingCase& c = GetParam();
    switch (c.stage) {
        case Stage::nothingToClear:
            world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400));
            break;
        case Stage::onlyMinimizedWindows:
            world.app("com.example.music", "Music")
                .window("Library", Rect::make(50, 500, 700, 400))
                .minimized();
            break;
        case Stage::oneWindow:
            world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400));
            break;
        case Stage::appWithoutBundleID:
            world.app("x", "Tool").noBundleID();
            break;
        case Stage::otherApp:
            world.app("com.example.music", "Music");
            break;
        case Stage::fullScreenWindow: {
            const SimWindowID movie = world.app("com.example.video", "Video")
                                          .window("Movie", Rect::make(0, 0, 1512, 982))
                                          .fullScreen()
                                          .fullScreenTransition(0.3)
                                          .lastWindow();
            world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);
            break;
        }
    }
    SceneRecord scene = mailScene();
    scene.hidesOtherApps = c.hides;
    scene.closesOtherApps = c.closes;

    applier->apply(scene, false, c.staged ? std::optional<Duration>(SceneApplier::stageDelay) : std::nullopt,
                   record("scene"));
    loop.advance(seconds(5));

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].at, seconds(c.placedAt));
    EXPECT_EQ(cleanCalls.size(), c.hides || c.closes ? 1u : 0u);
    EXPECT_FALSE(applier->isSettling());
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneStagingTest,
                         ::testing::Values(StagingCase{"NeitherHidesNorClosesPlacesAtOnceWhenStaged", false,
                                                       false, true, Stage::nothingToClear, 0},
                                           StagingCase{"OnlyMinimizedWindowsPlaceAtOnceWhenStaged", true,
                                                       false, true, Stage::onlyMinimizedWindows, 0},
                                           StagingCase{"OneMinimizedWindowWaitsTheStageDelay", true, false,
                                                       true, Stage::oneWindow, 1.0},
                                           StagingCase{"OneMinimizedWindowUnstagedPlacesAtOnce", true, false,
                                                       false, Stage::oneWindow, 0},
                                           StagingCase{"QuittingOnlyAnAppWithoutBundleIDPlacesAtOnce", false,
                                                       true, true, Stage::appWithoutBundleID, 0},
                                           StagingCase{"QuittingAnAppWaitsTheStageDelay", false, true, true,
                                                       Stage::otherApp, 1.0},
                                           StagingCase{"FullScreenExitUnstagedPlacesAfterTheLastPoll", true,
                                                       false, false, Stage::fullScreenWindow, 1.0},
                                           StagingCase{"FullScreenExitStagedWaitsAfterTheLastPoll", true,
                                                       false, true, Stage::fullScreenWindow, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneApplierTest, FullScreenWindowsOnOtherSpacesAreTakenOutToo) {
    const Rect screen = Rect::make(0, 0, 1512, 982);
    const SimWindowID movie = world.app("com.example.video", "Video")
                                  .window("Movie", screen)
                                  .fullScreenOnOtherSpace(screen)
                                  .remoteID(7)
                                  .lastWindow();
    SceneRecord scene = mailScene();
    scene.hidesOtherApps = true;

    applier->apply(scene, false, std::nullopt, record("scene"));

    const auto writes = world.writes(movie, AXAttribute::fullScreen);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, AXValue(false));
    EXPECT_TRUE(completions.empty());  // waits for the window to leave
    loop.advance(seconds(5));
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_TRUE(world.window(movie).minimized);
}

// ----- Retry passes -----

TEST_F(SceneApplierTest, WindowsThatNeverAppearGetFivePassesEightTenthsOfASecondApart) {
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Notes", "com.example.notes", "A", Rect::make(0, 25, 500, 500)),
                          savedWindow("Notes", "com.example.notes", "B", Rect::make(500, 25, 500, 500)),
                          savedWindow("Books", "com.example.books", "C", Rect::make(0, 525, 500, 400))});

    applier->apply(scene, false, std::nullopt, record("scene"));

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].report.unresolved.size(), 3u);
    EXPECT_EQ(restoreReports(), 1u);
    for (int pass = 1; pass <= 5; ++pass) {
        loop.advance(seconds(0.8) - Duration{1});
        EXPECT_EQ(restoreReports(), static_cast<std::size_t>(pass)) << "before pass " << pass;
        EXPECT_TRUE(applier->isSettling());
        loop.advance(Duration{1});
        EXPECT_EQ(restoreReports(), static_cast<std::size_t>(pass + 1)) << "at pass " << pass;
    }
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(retries[0].at, seconds(4.0));
    EXPECT_FALSE(retries[0].canceled);
    EXPECT_EQ(retries[0].tally.initialUnresolved, 3);
    EXPECT_EQ(retries[0].tally.attempts, 5);
    EXPECT_EQ(retries[0].tally.remaining, 3);
    EXPECT_EQ(retries[0].tally.outcome(false), "unresolved");
    EXPECT_FALSE(applier->isSettling());

    loop.advance(seconds(10));
    EXPECT_EQ(restoreReports(), 6u);
    EXPECT_EQ(retries.size(), 1u);
}

TEST_F(SceneApplierTest, CancellingEndsTheTallyAndEveryPendingPass) {
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Notes", "com.example.notes", "A", Rect::make(0, 25, 500, 500))});
    applier->apply(scene, false, std::nullopt, record("scene"));
    loop.advance(seconds(1));

    applier->cancelPendingPasses();

    ASSERT_EQ(retries.size(), 1u);
    EXPECT_TRUE(retries[0].canceled);
    EXPECT_EQ(retries[0].tally.attempts, 1);
    EXPECT_FALSE(applier->isSettling());
    EXPECT_EQ(applier->activeSceneName(), "Focus");  // a cancel is no revert
    loop.advance(seconds(10));
    EXPECT_EQ(restoreReports(), 2u);
    EXPECT_EQ(retries.size(), 1u);
}

// ----- Re-entry into full screen -----

TEST_F(SceneApplierTest, AWindowThatRefusesFullScreenIsLoggedOnceAndANewSceneStopsTheOthers) {
    auto video = world.app("com.example.video", "Video");
    const SimWindowID movie = video.window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);
    const SimWindowID film =
        video.window("Film", Rect::make(0, 0, 1512, 982)).fullScreen().fullScreenTransition(0.3).lastWindow();
    world.window(film).windowedFrame = Rect::make(300, 250, 700, 450);
    SceneRecord scene = mailScene();
    scene.hidesOtherApps = true;
    applier->apply(scene, false, std::nullopt, record("scene"));
    loop.advance(seconds(2));
    ASSERT_EQ(completions.size(), 1u);
    world.window(movie).writeErrors["AXFullScreen"] = AXError::cannotComplete;
    world.window(film).fullScreenTransition = seconds(3);  // slow to go back
    env.clearLog();

    applier->revertLast();
    loop.advance(seconds(0.5));  // both held still over one poll: asked at 0.5 s
    applier->apply(mailScene("Next"), false, std::nullopt, record("next"));
    loop.advance(seconds(5));

    const auto lines = env.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "scene revert: \u201CMovie\u201D refused to go back into full screen"),
              1);
    for (const std::string& line : lines) EXPECT_EQ(line.find("Film"), std::string::npos) << line;
    EXPECT_EQ(world.writes(film, AXAttribute::fullScreen).size(),
              2u);  // out at the scene, in once at the revert
    EXPECT_FALSE(applier->isSettling());
}

// ----- The owner going away -----

TEST_F(SceneApplierTest, ReleasingTheApplierLeavesEveryPendingStepWithoutEffect) {
    const SimWindowID movie = world.app("com.example.video", "Video")
                                  .window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    SceneRecord scene = mailScene();
    scene.hidesOtherApps = true;
    applier->apply(scene, false, SceneApplier::stageDelay, record("scene"));
    loop.advance(seconds(0.5));
    world.clearJournal();

    applier.reset();
    loop.advance(seconds(10));

    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(world.writes(movie, AXAttribute::minimized).empty());
    EXPECT_EQ(world.window(inbox).frame, Rect::make(700, 400, 600, 400));
    EXPECT_TRUE(world.calls(SimCallKind::axWrite).empty());
}

TEST_F(SceneApplierTest, AQueuedDesktopRunEndsAtOnceWhenTheApplierIsGone) {
    applier->desktopsEnabled = [] { return true; };
    SceneRecord scene = mailScene();
    scene.desktopAssignments = {{"com.example.mail", "SPACE-2"}};
    applier->apply(scene, false, std::nullopt, record("scene"));

    applier.reset();
    loop.advance(seconds(5));

    EXPECT_TRUE(mover.calls().empty());
    EXPECT_TRUE(completions.empty());
}

// ----- Desktop picture, opening and unhiding -----

TEST_F(SceneApplierTest, TheDesktopPictureIsSetOnEveryScreenAndAFailureIsIgnored) {
    world.display(Rect::make(1512, 0, 2560, 1440)).name("Studio");
    SceneRecord scene = mailScene();
    scene.wallpaperPath = "/Users/me/Pictures/Beach Day.jpg";

    applier->apply(scene, false, std::nullopt, record("scene"));
    world.desktopImageFails = true;
    applier->apply(scene, false, std::nullopt, record("again"));

    const auto calls = world.calls(SimCallKind::setDesktopImage);
    ASSERT_EQ(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, "file:///Users/me/Pictures/Beach%20Day.jpg");
        EXPECT_EQ(calls[i].options, i % 2);
    }
    EXPECT_EQ(world.desktopImages.size(), 2u);
    EXPECT_EQ(completions.size(), 2u);
    for (const std::string& line : env.logLines()) {
        EXPECT_TRUE(line.rfind("restore report: ", 0) == 0 || line.rfind("scene applied: ", 0) == 0) << line;
    }
}

TEST_F(SceneApplierTest, MissingAppsOpenOnlyWhenTheSceneSaysAndHiddenSceneAppsAreAlwaysUnhidden) {
    const Pid notes =
        world.app("com.example.notes", "Notes").hidden().window("Todo", Rect::make(100, 100, 400, 400)).pid();
    const Pid music = world.app("com.example.music", "Music").hidden().pid();
    world.installed("com.example.books", "Books", "/Applications/Books.app");
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Notes", "com.example.notes", "Todo", Rect::make(0, 25, 500, 500)),
                          savedWindow("Books", "com.example.books", "Shelf", Rect::make(500, 25, 500, 500)),
                          savedWindow("Gone", "com.example.gone", "Ghost", Rect::make(0, 525, 500, 400))});

    applier->apply(scene, false, std::nullopt, record("closed"));
    EXPECT_TRUE(world.calls(SimCallKind::openApplication).empty());
    EXPECT_FALSE(world.application(notes).hidden);
    EXPECT_TRUE(world.application(music).hidden);  // not in the scene

    world.application(notes).hidden = true;
    scene.opensMissingApps = true;
    world.clearJournal();
    applier->apply(scene, false, std::nullopt, record("opening"));

    // The one without an application is passed over. (The placement then asks the fresh
    // application, still without windows, for one quietly.)
    std::vector<std::string> activatingOpens;
    for (const SimCall& call : world.calls(SimCallKind::openApplication))
        if (call.flag) activatingOpens.push_back(call.name);
    EXPECT_EQ(activatingOpens, std::vector<std::string>{"/Applications/Books.app"});
    EXPECT_EQ(pidsOfKind(SimCallKind::unhide), std::vector<Pid>{notes});
}

TEST_F(SceneApplierTest, TheSynchronousFormGivesThePlacementOrAPendingNote) {
    EXPECT_EQ(applier->apply(mailScene(), true).restored, 1);

    world.app("com.example.video", "Video").window("Movie", Rect::make(0, 0, 1512, 982)).fullScreen();
    SceneRecord scene = mailScene();
    scene.hidesOtherApps = true;
    const RestoreReport pending = applier->apply(scene, true);
    RestoreReport expected;
    expected.notes = {"pending: windows are still leaving full screen; the scene is placed once they have"};
    EXPECT_EQ(pending, expected);
}

}  // namespace
}  // namespace ordalux
