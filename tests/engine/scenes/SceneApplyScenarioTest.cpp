// Scenes applied end to end on the simulated desk: clearing the stage, quitting, opening,
// placing, retry passes, superseding, revert and Desktop assignments.

#include <gtest/gtest.h>

#include "core/windows/OutcomeLines.h"
#include "support/SceneTestSupport.h"

namespace ordalux {
namespace {

using restoretest::savedWindow;
using scenetest::sceneOf;

std::vector<SimCall> callsAbout(const SimWorld& world, SimCallKind kind) { return world.calls(kind); }

std::vector<Pid> pidsOf(const std::vector<SimCall>& calls) {
    std::vector<Pid> out;
    for (const SimCall& c : calls) out.push_back(c.pid);
    return out;
}

class SceneApplyScenarioTest : public ::testing::Test, protected scenetest::SceneFixture {};

// Three applications, one of them not running; a full-screen window that leaves, one that
// will not; another application quit. The scene is staged (triggered).
TEST_F(SceneApplyScenarioTest, OpensQuitsClearsTheStageAndPlacesTheLateWindowOnARetryPass) {
    auto mail = world.app("com.example.mail", "Mail");
    const SimWindowID inbox = mail.window("Inbox", Rect::make(700, 400, 600, 400)).lastWindow();
    const SimWindowID drafts =
        mail.window("Drafts", Rect::make(900, 500, 400, 300)).lastWindow();  // not in the scene
    const SimWindowID notes = world.app("com.example.editor", "Editor")
                                  .window("notes.txt", Rect::make(100, 100, 500, 500))
                                  .lastWindow();
    SimInstalledApp& calendar =
        world.installed("com.example.calendar", "Calendar", "/Applications/Calendar.app");
    calendar.launchDelay = seconds(0.5);
    calendar.windowsDelay = seconds(1.0);
    SimWindow week;
    week.title = "Week";
    week.frame = Rect::make(300, 300, 800, 600);
    calendar.windowsAtLaunch.push_back(week);

    auto video = world.app("com.example.video", "Video");
    const SimWindowID movie = video.window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);
    video.model().quitsAfter = std::nullopt;  // asks to save first: keeps running
    auto slides = world.app("com.example.slides", "Slides");
    const SimWindowID deck = slides.window("Deck", Rect::make(0, 0, 1512, 982)).fullScreen().lastWindow();
    world.window(deck).writeErrors["AXFullScreen"] = AXError::cannotComplete;
    auto music = world.app("com.example.music", "Music");
    const SimWindowID library = music.window("Library", Rect::make(50, 500, 700, 400)).lastWindow();
    const SimWindowID settings = world.ownApp("com.quorvane.ordalux", "Ordalux")
                                     .window("Settings", Rect::make(400, 200, 600, 500))
                                     .lastWindow();
    const SimWindowID palette = world.app("com.example.helper", "Helper")
                                    .accessory()
                                    .window("Palette", Rect::make(10, 40, 200, 300))
                                    .lastWindow();
    const SimWindowID badge = world.app("com.example.agent", "Agent")
                                  .prohibited()
                                  .window("Badge", Rect::make(1400, 40, 100, 100))
                                  .lastWindow();

    SceneRecord scene = sceneOf(
        "Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957)),
                  savedWindow("Editor", "com.example.editor", "notes.txt", Rect::make(756, 25, 756, 957)),
                  savedWindow("Calendar", "com.example.calendar", "Week", Rect::make(200, 100, 1000, 700))});
    scene.opensMissingApps = true;
    scene.hidesOtherApps = true;
    scene.closesOtherApps = true;

    applier->apply(scene, true, SceneApplier::stageDelay, record("focus"));

    // The owner's surfaces were closed inside the call; nothing is placed yet.
    EXPECT_EQ(cleanCalls, (std::vector<Duration>{Duration{0}}));
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(applier->isSettling());
    EXPECT_EQ(pidsOf(callsAbout(world, SimCallKind::terminate)),
              (std::vector<Pid>{video.pid(), slides.pid(), music.pid()}));
    EXPECT_TRUE(world.application(video.pid()).running);
    EXPECT_FALSE(world.application(music.pid()).running);

    // The movie leaves full screen at 0.3 s, holds still by 0.75 s, is minimized and found
    // minimized at the poll at 1.0 s; the stage delay then runs to 2.0 s.
    loop.advance(seconds(1.99));
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(world.window(movie).minimized);
    loop.advance(seconds(0.01));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].at, seconds(2.0));
    const RestoreReport& report = completions[0].report;
    EXPECT_EQ(report.restored, 2);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.stayedFullScreen, 1);
    EXPECT_EQ(report.notMinimized, 0);
    EXPECT_EQ(report.notes, (std::vector<std::string>{
                                "skipped: Calendar, app not running",
                                "stayed full-screen: Slides \u201CDeck\u201D, would not leave full screen"}));
    EXPECT_EQ(sceneLine(report, "Focus", true), "Applied Focus: 2 windows, 1 window stayed full-screen");
    EXPECT_EQ(applier->activeSceneID(), scene.id);
    EXPECT_EQ(applier->activeSceneName(), "Focus");
    EXPECT_EQ(scenes->lastApplied("scene-desk"), scene.id);
    EXPECT_EQ(usage->data().sceneSwitches, 1);
    EXPECT_TRUE(applier->isSettling());  // a retry pass is due for the calendar

    // Calendar starts at 2.5 s and shows its window at 3.5 s: the pass at 2.8 s finds it
    // without windows, the pass at 3.6 s places it.
    loop.advance(seconds(2.0));
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(retries[0].at, seconds(3.6));
    EXPECT_FALSE(retries[0].canceled);
    EXPECT_EQ(retries[0].tally.initialUnresolved, 1);
    EXPECT_EQ(retries[0].tally.attempts, 2);
    EXPECT_EQ(retries[0].tally.remaining, 0);
    EXPECT_EQ(retries[0].tally.outcome(false), "resolved");
    EXPECT_FALSE(applier->isSettling());

    EXPECT_EQ(world.window(inbox).frame, Rect::make(0, 25, 756, 957));
    EXPECT_EQ(world.window(notes).frame, Rect::make(756, 25, 756, 957));
    EXPECT_EQ(world.findWindow("Week")->frame, Rect::make(200, 100, 1000, 700));

    const auto opens = callsAbout(world, SimCallKind::openApplication);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].time, seconds(2.0));
    EXPECT_EQ(opens[0].name, "/Applications/Calendar.app");
    EXPECT_TRUE(opens[0].flag);  // a missing application opens as it normally would
    EXPECT_EQ(opens[1].time, seconds(2.8));
    EXPECT_FALSE(opens[1].flag);  // the pass asks a running application without windows quietly

    const auto movieMinimized = world.writes(movie, AXAttribute::minimized);
    ASSERT_EQ(movieMinimized.size(), 1u);
    EXPECT_EQ(movieMinimized[0].time, seconds(0.75));
    EXPECT_EQ(world.writes(library, AXAttribute::minimized).size(), 1u);
    for (SimWindowID untouched : {drafts, settings, palette, badge}) {
        for (const SimCall& call : world.journal())
            EXPECT_FALSE(call.kind == SimCallKind::axWrite && call.window == untouched);
    }

    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{
                  "stage-clear: stayed full-screen: Slides \u201CDeck\u201D, would not leave full screen",
                  "stage-clear: took Video \u201CMovie\u201D out of full screen and minimized it",
                  "restore report: 2/3 restored, 0 failed, 1 skipped, 0.00s",
                  "  skipped: Calendar, app not running",
                  "scene applied: Focus, 2/3 restored, 0 failed, 1 skipped, 1 stayed full-screen, 0.00s",
                  "restore report: 0/0 restored, 0 failed, 0 skipped, 0.00s",
                  "  reopened: Calendar, no windows",
                  "restore report: 1/1 restored, 0 failed, 0 skipped, 0.00s",
              }));
}

// Completion inside `apply`: the state the owner reads in its completion is already set.
TEST_F(SceneApplyScenarioTest, APlacementWithoutWaitsCompletesInsideApplyWithItsStateSet) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400));
    SceneRecord scene =
        sceneOf("Mail", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});

    bool sawState = false;
    applier->apply(scene, false, SceneApplier::stageDelay, [&](const RestoreReport& report) {
        sawState = applier->activeSceneID() == scene.id && !applier->isSettling() && report.restored == 1;
    });

    EXPECT_TRUE(sawState);
    EXPECT_TRUE(cleanCalls.empty());  // neither hides nor closes
    EXPECT_TRUE(world.calls(SimCallKind::terminate).empty());
    EXPECT_FALSE(world.findWindow("Library")->minimized);
}

// ----- A second scene while the first still settles -----

TEST_F(SceneApplyScenarioTest, ANewSceneDuringTheExitPollsSupersedesTheFirstBeforeItPlaces) {
    auto video = world.app("com.example.video", "Video");
    const SimWindowID movie = video.window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);
    const SimWindowID inbox =
        world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400)).lastWindow();
    SceneRecord first =
        sceneOf("First", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    first.hidesOtherApps = true;
    SceneRecord second =
        sceneOf("Second", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(100, 125, 600, 500))});

    applier->apply(first, false, std::nullopt, record("first"));
    loop.advance(seconds(0.5));  // two exit polls done, the movie has left full screen
    applier->apply(second, true, std::nullopt, record("second"));
    loop.advance(seconds(5));

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].label, "second");
    EXPECT_EQ(completions[0].at, seconds(0.5));
    EXPECT_EQ(world.window(inbox).frame, Rect::make(100, 125, 600, 500));
    EXPECT_EQ(applier->activeSceneName(), "Second");
    // The first scene's poll stopped: the movie left full screen but was never minimized.
    EXPECT_TRUE(world.writes(movie, AXAttribute::minimized).empty());
    EXPECT_FALSE(world.window(movie).fullScreen);
    EXPECT_FALSE(applier->isSettling());
    EXPECT_TRUE(retries.empty());
}

TEST_F(SceneApplyScenarioTest, ANewSceneDuringTheRetryPassesReportsTheFirstTallyCanceledBeforeAnythingElse) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    SceneRecord first =
        sceneOf("First", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957)),
                          savedWindow("Notes", "com.example.notes", "Todo", Rect::make(756, 25, 756, 957))});
    SceneRecord second =
        sceneOf("Second", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(100, 125, 600, 500))});

    applier->apply(first, false, std::nullopt, record("first"));
    ASSERT_TRUE(applier->isSettling());
    loop.advance(seconds(1.0));  // the first pass at 0.8 s ran; the next is due at 1.6 s
    env.clearLog();
    const std::size_t journalBefore = world.journal().size();

    applier->apply(second, false, std::nullopt, record("second"));

    ASSERT_EQ(retries.size(), 1u);
    EXPECT_TRUE(retries[0].canceled);
    EXPECT_EQ(retries[0].tally.attempts, 1);
    EXPECT_EQ(retries[0].tally.remaining, 1);
    EXPECT_EQ(retries[0].tally.outcome(true), "canceled");
    EXPECT_EQ(journalAtRetriesFinished, journalBefore);  // reported before the desk was read

    loop.advance(seconds(5));
    // Only the second scene's placement ran: the first's pending pass did nothing.
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"restore report: 1/1 restored, 0 failed, 0 skipped, 0.00s",
                                        "scene applied: Second, 1/1 restored, 0 failed, 0 skipped, 0.00s"}));
    EXPECT_EQ(retries.size(), 1u);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(applier->isSettling());
}

TEST_F(SceneApplyScenarioTest, ANewSceneDuringTheDesktopMovesStopsTheFirstRunAndOnlyTheSecondCompletes) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    applier->desktopsEnabled = [] { return true; };
    SceneRecord first =
        sceneOf("First", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    first.desktopAssignments = {{"com.example.a", "SPACE-2"}, {"com.example.b", "SPACE-3"}};
    SceneRecord second =
        sceneOf("Second", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(100, 125, 600, 500))});
    second.desktopAssignments = {{"com.example.mail", "SPACE-2"}};

    applier->apply(first, false, std::nullopt, record("first"));
    loop.advance(seconds(0.5));  // the first run is moving its first application
    applier->apply(second, false, std::nullopt, record("second"));
    EXPECT_TRUE(applier->isSettling());
    loop.advance(seconds(0.5));  // the first run reaches its next check
    EXPECT_TRUE(applier->isSettling());
    loop.advance(seconds(2));

    ASSERT_EQ(mover.calls().size(), 2u);
    EXPECT_EQ(mover.calls()[0].sceneName, "First");
    EXPECT_EQ(mover.calls()[0].supersededAnswers, (std::vector<bool>{false, true}));
    EXPECT_EQ(mover.calls()[1].sceneName, "Second");
    EXPECT_EQ(mover.calls()[1].startedAt, seconds(1.0));  // queued behind the first
    // The superseded run's report still reaches the owner, in order, before the second's.
    ASSERT_EQ(moveReports.size(), 2u);
    EXPECT_EQ(moveReports[0].bundleID, "com.example.a");
    EXPECT_EQ(moveReports[1].bundleID, "com.example.mail");
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].label, "second");
    EXPECT_EQ(completions[0].at, seconds(2.0));
    EXPECT_EQ(completions[0].report.restored, 1);  // the placement report, not the moves
    EXPECT_FALSE(applier->isSettling());
}

// ----- Desktop assignments and the experimental switch -----

TEST_F(SceneApplyScenarioTest, DesktopAssignmentsWithTheSwitchOffAreLoggedAndLeftAlone) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.desktopAssignments = {{"com.example.mail", "SPACE-2"}};

    applier->apply(scene, false, std::nullopt, record("focus"));  // the owner never set the switch

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].at, Duration{0});
    loop.advance(seconds(3));
    EXPECT_TRUE(mover.calls().empty());
    EXPECT_TRUE(moveReports.empty());
    EXPECT_FALSE(applier->isSettling());
    EXPECT_EQ(env.logLines().back(),
              "scene \u201CFocus\u201D names Desktops, but Move apps between Desktops is off (Settings "
              "\u2192 General "
              "\u2192 Experimental); apps stay where they are");
}

TEST_F(SceneApplyScenarioTest,
       DesktopAssignmentsWithTheSwitchOnRunAfterThePlacementAndCompleteAfterTheMoves) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    int asked = 0;
    applier->desktopsEnabled = [&] {
        ++asked;
        return true;
    };
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.desktopAssignments = {{"com.example.mail", "SPACE-2"}, {"com.example.notes", "SPACE-3"}};

    applier->apply(scene, false, std::nullopt, record("focus"));
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(applier->isSettling());
    EXPECT_EQ(applier->activeSceneName(), "Focus");  // placed already
    loop.advance(seconds(1.5));
    EXPECT_TRUE(applier->isSettling());
    loop.advance(seconds(0.5));

    EXPECT_EQ(asked, 1);
    ASSERT_EQ(mover.calls().size(), 1u);
    EXPECT_EQ(mover.calls()[0].assignments, scene.desktopAssignments);
    EXPECT_EQ(mover.calls()[0].sceneName, "Focus");
    EXPECT_EQ(moveReports, mover.calls()[0].reports);
    ASSERT_EQ(moveReports.size(), 2u);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].at, seconds(2.0));
    EXPECT_EQ(completions[0].report.restored, 1);
    EXPECT_FALSE(applier->isSettling());
    for (const std::string& line : env.logLines()) EXPECT_EQ(line.find("names Desktops"), std::string::npos);
}

// Cancelling must not report the desk settled under a Desktop run that is still going: the
// run stops only at its next check.
TEST_F(SceneApplyScenarioTest, CancellingKeepsTheDeskSettlingUntilTheDesktopRunHasEnded) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    applier->desktopsEnabled = [] { return true; };
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.desktopAssignments = {{"com.example.a", "SPACE-2"}, {"com.example.b", "SPACE-3"}};

    applier->apply(scene, false, std::nullopt, record("focus"));
    loop.advance(seconds(0.5));
    applier->cancelPendingPasses();
    EXPECT_TRUE(applier->isSettling());
    loop.advance(seconds(0.49));
    EXPECT_TRUE(applier->isSettling());
    loop.advance(seconds(0.01));  // the run's next check sees the cancel and it ends

    EXPECT_FALSE(applier->isSettling());
    ASSERT_EQ(mover.calls().size(), 1u);
    EXPECT_EQ(mover.calls()[0].supersededAnswers, (std::vector<bool>{false, true}));
    EXPECT_EQ(moveReports.size(), 1u);
    EXPECT_TRUE(completions.empty());
}

// ----- Revert -----

TEST_F(SceneApplyScenarioTest, RevertReopensQuietlyPutsTheDeskBackAndTheWindowsBackIntoFullScreen) {
    const SimWindowID inbox =
        world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400)).lastWindow();
    auto video = world.app("com.example.video", "Video");
    const SimWindowID movie = video.window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);
    video.model().quitsAfter = std::nullopt;
    auto slides = world.app("com.example.slides", "Slides");
    const SimWindowID deck = slides.window("Deck", Rect::make(0, 0, 1512, 982))
                                 .fullScreen()
                                 .fullScreenTransition(0.3)
                                 .lastWindow();
    world.window(deck).windowedFrame = Rect::make(300, 250, 700, 450);
    slides.model().quitsAfter = seconds(3);  // quits once it has saved
    world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400));
    SimWindow library;
    library.title = "Library";
    library.frame = Rect::make(50, 500, 700, 400);
    world.installed("com.example.music", "Music", "/Applications/Music.app").windowsAtLaunch = {library};

    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.hidesOtherApps = true;
    scene.closesOtherApps = true;
    applier->apply(scene, false, std::nullopt, record("focus"));
    loop.advance(seconds(5));
    world.applyDue();
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_TRUE(world.window(movie).minimized);
    ASSERT_FALSE(world.findApplication("com.example.slides"));
    ASSERT_FALSE(world.findApplication("com.example.music"));
    env.clearLog();
    world.clearJournal();

    applier->revertLast();

    EXPECT_FALSE(applier->activeSceneID());
    EXPECT_FALSE(applier->activeSceneName());
    EXPECT_TRUE(applier->isSettling());
    const auto opens = world.calls(SimCallKind::openApplication);
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].name, "/Applications/Music.app");
    EXPECT_EQ(opens[1].name, "/Applications/Slides.app");
    EXPECT_EQ(opens[2].name, "/Applications/Video.app");  // still running: asked all the same
    for (const SimCall& open : opens) EXPECT_FALSE(open.flag);
    EXPECT_EQ(world.window(inbox).frame, Rect::make(700, 400, 600, 400));
    EXPECT_EQ(world.findWindow("Library")->frame, Rect::make(50, 500, 700, 400));
    // The movie is brought back from the Dock at once, then put back into full screen once
    // its frame has held still (poll at 5.5 s; it is in full screen at 5.8 s).
    EXPECT_FALSE(world.window(movie).minimized);

    loop.advance(seconds(1.0));
    EXPECT_TRUE(world.window(movie).fullScreen);
    EXPECT_FALSE(applier->isSettling());
    const auto enter = world.writes(movie, AXAttribute::fullScreen);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].time, seconds(5.5));
    EXPECT_TRUE(world.writes(deck, AXAttribute::fullScreen).empty());  // gone with its application

    EXPECT_EQ(env.logLines(), (std::vector<std::string>{
                                  "restore report: 2/2 restored, 0 failed, 0 skipped, 0.00s",
                                  "scene reverted: Focus",
                                  "scene revert: \u201CDeck\u201D did not go back into full screen",
                                  "restore report: 2/2 restored, 0 failed, 0 skipped, 0.00s",
                                  "scene revert: put \u201CMovie\u201D back into full screen",
                              }));

    // A second revert only confirms that no scene is active.
    env.clearLog();
    world.clearJournal();
    applier->revertLast();
    loop.advance(seconds(2));
    EXPECT_TRUE(env.logLines().empty());
    EXPECT_TRUE(world.calls(SimCallKind::openApplication).empty());
    EXPECT_FALSE(applier->activeSceneID());
}

TEST_F(SceneApplyScenarioTest, RevertBringsBackExactlyTheWindowsTheStageClearingMinimized) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    // Off screen, so the desk snapshot cannot know them: a hidden application's window and
    // a window on another Space.
    const SimWindowID todo = world.app("com.example.notes", "Notes")
                                 .hidden()
                                 .window("Todo", Rect::make(100, 100, 400, 400))
                                 .lastWindow();
    const SimWindowID build = world.app("com.example.terminal", "Terminal")
                                  .window("Build", Rect::make(200, 200, 600, 400))
                                  .onOtherSpace()
                                  .lastWindow();
    // Minimized by the user before the scene: stays so.
    const SimWindowID old = world.app("com.example.viewer", "Viewer")
                                .window("Old", Rect::make(300, 300, 500, 400))
                                .minimized()
                                .lastWindow();
    const SimWindowID library =
        world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400)).lastWindow();

    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.hidesOtherApps = true;
    applier->apply(scene, false, std::nullopt, record("focus"));
    for (SimWindowID id : {todo, build, library}) ASSERT_TRUE(world.window(id).minimized);

    applier->revertLast();

    for (SimWindowID id : {todo, build, library}) EXPECT_FALSE(world.window(id).minimized);
    EXPECT_TRUE(world.window(old).minimized);
    EXPECT_TRUE(world.writes(old, AXAttribute::minimized).empty());
    EXPECT_TRUE(world.application(world.window(todo).pid).hidden);  // not closed by the scene: left hidden
}

TEST_F(SceneApplyScenarioTest, ARevertBeforeThePlacementNamesNoSceneAndStopsThePendingPlacement) {
    const SimWindowID inbox =
        world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400)).lastWindow();
    const SimWindowID movie = world.app("com.example.video", "Video")
                                  .window("Movie", Rect::make(0, 0, 1512, 982))
                                  .fullScreen()
                                  .fullScreenTransition(0.3)
                                  .lastWindow();
    world.window(movie).windowedFrame = Rect::make(200, 150, 800, 500);

    applier->revertLast();  // nothing applied yet
    EXPECT_TRUE(env.logLines().empty());
    EXPECT_TRUE(world.calls(SimCallKind::axWrite).empty());

    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.hidesOtherApps = true;
    applier->apply(scene, false, std::nullopt, record("focus"));
    loop.advance(seconds(0.5));  // the movie has left full screen; the scene is not placed yet
    applier->revertLast();
    loop.advance(seconds(3));

    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(world.window(inbox).frame, Rect::make(700, 400, 600, 400));
    EXPECT_TRUE(world.window(movie).fullScreen);
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"restore report: 1/1 restored, 0 failed, 0 skipped, 0.00s",
                                        "scene reverted: ?",
                                        "scene revert: put \u201CMovie\u201D back into full screen"}));
    EXPECT_FALSE(applier->isSettling());
}

TEST_F(SceneApplyScenarioTest, ANewSceneDuringTheStageDelaySupersedesTheFirst) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400));
    SceneRecord first =
        sceneOf("First", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    first.hidesOtherApps = true;
    SceneRecord second =
        sceneOf("Second", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(100, 125, 600, 500))});

    applier->apply(first, false, SceneApplier::stageDelay, record("first"));
    loop.advance(seconds(0.5));
    applier->apply(second, false, SceneApplier::stageDelay, record("second"));
    loop.advance(seconds(3));

    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].label, "second");
    EXPECT_EQ(applier->activeSceneName(), "Second");
    const auto lines = env.logLines();
    for (const std::string& line : lines) EXPECT_EQ(line.find("First"), std::string::npos) << line;
}

// A window that will not minimize is reported, not taken for cleared.
struct RefusalCase {
    const char* name;
    bool writeFails;  // the write answers an error, or it is accepted and ignored
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class MinimizeRefusalTest : public SceneApplyScenarioTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MinimizeRefusalTest, IsCountedNotedAndLogged) {
    world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 400, 600, 400));
    const SimWindowID library =
        world.app("com.example.music", "Music").window("Library", Rect::make(50, 500, 700, 400)).lastWindow();
    if (GetParam().writeFails)
        world.window(library).writeErrors["AXMinimized"] = AXError::cannotComplete;
    else
        world.window(library).refusesMinimize = true;
    SceneRecord scene =
        sceneOf("Focus", {savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 25, 756, 957))});
    scene.hidesOtherApps = true;

    applier->apply(scene, false, std::nullopt, record("focus"));

    ASSERT_EQ(completions.size(), 1u);
    const RestoreReport& report = completions[0].report;
    EXPECT_EQ(report.notMinimized, 1);
    EXPECT_EQ(report.notes,
              (std::vector<std::string>{"not minimized: Music \u201CLibrary\u201D, would not minimize"}));
    EXPECT_EQ(report.appliedLine("Focus"), "Applied Focus: 1 windows, 1 window wouldn\u2019t minimize");
    const auto lines = env.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "stage-clear: not minimized: Music \u201CLibrary\u201D, would not minimize");
    EXPECT_EQ(lines.back(),
              "scene applied: Focus, 1/1 restored, 0 failed, 0 skipped, 1 not minimized, 0.00s");

    // Not brought back by a revert either: it was never minimized.
    world.clearJournal();
    applier->revertLast();
    EXPECT_TRUE(world.writes(library, AXAttribute::minimized).empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, MinimizeRefusalTest,
                         ::testing::Values(RefusalCase{"WriteFails", true},
                                           RefusalCase{"WriteIgnored", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordalux
