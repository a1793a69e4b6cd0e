#include "engine/windows/RestoreEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/RestoreTestSupport.h"

namespace ordalux {
namespace {

using restoretest::layoutOf;
using restoretest::savedWindow;

class RestoreEngineTest : public ::testing::Test {
  protected:
    restoretest::Environment env;
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::shared_ptr<RestoreEngine> engine = RestoreEngine::create(world.platform(), rules);

    void SetUp() override { world.display(Rect::make(0, 0, 1920, 1080)); }

    std::size_t positionWrites(SimWindowID id) const {
        return world.writes(id, AXAttribute::position).size();
    }
    std::size_t sizeWrites(SimWindowID id) const { return world.writes(id, AXAttribute::size).size(); }
};

TEST_F(RestoreEngineTest, PutsEveryWindowBackAndLogsTheReport) {
    auto mail = world.app("com.example.mail", "Mail");
    mail.window("Inbox", Rect::make(700, 500, 800, 600));
    const SimWindowID inbox = mail.lastWindow();
    mail.window("Draft", Rect::make(0, 0, 400, 300));
    const SimWindowID draft = mail.lastWindow();
    auto notes = world.app("com.example.notes", "Notes").window("Ideas", Rect::make(300, 300, 500, 500));
    const SimWindowID ideas = notes.lastWindow();

    const Layout layout =
        layoutOf({savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(10, 40, 800, 600)),
                  savedWindow("Mail", "com.example.mail", "Draft", Rect::make(900, 40, 400, 300)),
                  savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(300, 300, 500, 500))});

    const RestoreReport report = engine->apply(layout, false, false, false);

    EXPECT_EQ(report.restored, 3);
    EXPECT_EQ(report.alreadyInPlace, 1);
    EXPECT_EQ(report.moved(), 2);
    EXPECT_EQ(report.failed + report.skipped + report.resizeRefused + report.unminimized, 0);
    EXPECT_TRUE(report.notes.empty());
    EXPECT_TRUE(report.unresolved.empty());
    EXPECT_EQ(world.window(inbox).frame, Rect::make(10, 40, 800, 600));
    EXPECT_EQ(world.window(draft).frame, Rect::make(900, 40, 400, 300));
    // The window in place is still sent its target once, without glide frames.
    EXPECT_EQ(positionWrites(ideas), 1u);
    EXPECT_EQ(positionWrites(inbox), 21u);
    EXPECT_EQ(sizeWrites(inbox), 0u);
    // One glide of 20 frames for all windows together.
    EXPECT_NEAR(report.duration, 20.0 / 60, 1e-6);
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"restore report: 3/3 restored, 0 failed, 0 skipped, 0.33s"}));
    EXPECT_FALSE(engine->isRestoring());
}

TEST_F(RestoreEngineTest, AsksForTheRunningApplicationsOncePerRestore) {
    // Many applications (one of them not running, one spelt decomposed in the layout): the
    // workspace is asked once, not once per application.
    std::vector<WindowRecord> saved;
    for (int a = 0; a < 6; ++a) {
        const std::string bundle = "com.example.app" + std::to_string(a);
        world.app(bundle, "App").window("Doc", Rect::make(100, 100, 400, 300));
        saved.push_back(savedWindow("App", bundle, "Doc", Rect::make(200, 100 + 20 * a, 400, 300)));
    }
    world.app("com.example.caf\u00e9", "Caf\u00e9").window("Menu", Rect::make(0, 0, 400, 300));
    saved.push_back(savedWindow("Caf\u00e9", "com.example.cafe\u0301", "Menu", Rect::make(50, 60, 400, 300)));
    saved.push_back(savedWindow("Gone", "com.example.gone", "Doc", Rect::make(0, 0, 400, 300)));

    const RestoreReport report = engine->apply(layoutOf(saved), false, false, false);

    EXPECT_EQ(report.restored, 7);
    EXPECT_EQ(report.notes, (std::vector<std::string>{"skipped: Gone, app not running"}));
    EXPECT_EQ(world.calls(SimCallKind::runningApplications).size(), 1u);
}

TEST_F(RestoreEngineTest, ApplicationsWithoutWindowsToMove) {
    struct Case {
        const char* name;
        std::function<void(SimWorld&)> setUp;
        bool revive;
        int skipped;
        std::vector<std::string> reopened;
        const char* note;
        bool opened;
    };
    const Case cases[] = {
        {"not running",
         [](SimWorld& w) { w.installed("com.example.mail", "Mail", "/Applications/Mail.app"); },
         true,
         2,
         {},
         "skipped: Mail, app not running",
         false},
        {"running without windows, revived",
         [](SimWorld& w) {
             w.installed("com.example.mail", "Mail", "/Applications/Mail.app");
             w.app("com.example.mail", "Mail");
         },
         true,
         0,
         {"com.example.mail"},
         "reopened: Mail, no windows",
         true},
        {"running without windows, revived, but its bundle is gone",
         [](SimWorld& w) {
             w.app("com.example.mail", "Mail");
             w.uninstall("com.example.mail");
         },
         true,
         2,
         {},
         "skipped: Mail, no windows",
         false},
        {"running without windows, not revived",
         [](SimWorld& w) {
             w.installed("com.example.mail", "Mail", "/Applications/Mail.app");
             w.app("com.example.mail", "Mail");
         },
         false,
         2,
         {},
         "skipped: Mail, no windows",
         false},
        {"only a minimized window, not revived",
         [](SimWorld& w) {
             w.app("com.example.mail", "Mail").window("Inbox", Rect::make(0, 0, 800, 600)).minimized();
         },
         false,
         2,
         {},
         "skipped: Mail, no windows",
         false},
        {"accessory application",
         [](SimWorld& w) {
             w.app("com.example.mail", "Mail").accessory().window("Inbox", Rect::make(0, 0, 800, 600));
         },
         false,
         2,
         {},
         "skipped: Mail, no windows",
         false},
    };
    for (const Case& c : cases) {
        restoretest::Environment caseEnv;
        ManualMainLoop caseLoop;
        SimWorld caseWorld{caseLoop};
        c.setUp(caseWorld);
        auto caseEngine = RestoreEngine::create(caseWorld.platform(), AppRuleStore::make());
        const Layout layout =
            layoutOf({savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 0, 800, 600)),
                      savedWindow("Mail", "com.example.mail", "Sent", Rect::make(0, 0, 800, 600))});

        const RestoreReport report = caseEngine->apply(layout, false, c.revive, false);

        EXPECT_EQ(report.skipped, c.skipped) << c.name;
        EXPECT_EQ(report.reopenedApps, c.reopened) << c.name;
        EXPECT_EQ(report.notes, std::vector<std::string>{c.note}) << c.name;
        EXPECT_EQ(report.unresolved, layout.windows) << c.name;
        EXPECT_EQ(report.restored + report.failed, 0) << c.name;
        const auto opens = caseWorld.calls(SimCallKind::openApplication);
        ASSERT_EQ(opens.size(), c.opened ? 1u : 0u) << c.name;
        if (c.opened) {
            EXPECT_EQ(opens[0].name, "/Applications/Mail.app");
            EXPECT_FALSE(opens[0].flag) << "must not come to the front";
        }
    }
}

TEST_F(RestoreEngineTest, IgnoredApplicationIsLeftAlone) {
    auto mail = world.app("com.example.mail", "Mail").window("Inbox", Rect::make(700, 500, 800, 600));
    rules->set(AppRule{"com.example.mail", true, false});
    const Layout layout =
        layoutOf({savedWindow("Mail", "com.example.mail", "Inbox", Rect::make(0, 0, 800, 600)),
                  savedWindow("Mail", "com.example.mail", "Sent", Rect::make(0, 0, 800, 600))});

    const RestoreReport report = engine->apply(layout, true, true, false);

    EXPECT_EQ(report.skipped, 2);
    EXPECT_EQ(report.notes, std::vector<std::string>{"skipped: Mail, ignored by rule"});
    EXPECT_TRUE(report.unresolved.empty());
    EXPECT_TRUE(world.writes(mail.lastWindow(), AXAttribute::position).empty());
    EXPECT_EQ(world.window(mail.lastWindow()).frame, Rect::make(700, 500, 800, 600));
}

TEST_F(RestoreEngineTest, RecordWithoutALiveWindow) {
    world.app("com.example.notes", "Notes").window("Ideas", Rect::make(0, 0, 500, 500));
    const Layout layout =
        layoutOf({savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(50, 50, 500, 500)),
                  savedWindow("Notes", "com.example.notes", "Plans", Rect::make(60, 60, 500, 500))});

    const RestoreReport report = engine->apply(layout, false, false, false);

    EXPECT_EQ(report.restored, 1);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.notes,
              std::vector<std::string>{"skipped: Notes \u201cPlans\u201d, window no longer exists"});
    EXPECT_EQ(report.unresolved, std::vector<WindowRecord>{layout.windows[1]});
}

TEST_F(RestoreEngineTest, SizeIsCheckedOnlyWhenRestored) {
    struct Case {
        const char* name;
        bool alsoRestoreSize;
        bool ruleRestoresSize;
        int restored;
        int resizeRefused;
        std::size_t sizeWrites;
    };
    const Case cases[] = {
        {"sizes off", false, false, 1, 0, 0},
        {"sizes on", true, false, 0, 1, 1},
        {"rule asks for size", false, true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        restoretest::Environment caseEnv;
        ManualMainLoop caseLoop;
        SimWorld caseWorld{caseLoop};
        auto app = caseWorld.app("com.example.editor", "Editor")
                       .window("Doc", Rect::make(0, 0, 700, 500))
                       .refusesResize();
        auto caseRules = AppRuleStore::make();
        if (c.ruleRestoresSize) caseRules->set(AppRule{"com.example.editor", false, true});
        auto caseEngine = RestoreEngine::create(caseWorld.platform(), caseRules);
        caseEngine->animationEnabled = [] { return false; };
        const Layout layout =
            layoutOf({savedWindow("Editor", "com.example.editor", "Doc", Rect::make(200, 100, 900, 700))});

        const RestoreReport report = caseEngine->apply(layout, c.alsoRestoreSize, false, false);

        EXPECT_EQ(report.restored, c.restored) << c.name;
        EXPECT_EQ(report.resizeRefused, c.resizeRefused) << c.name;
        EXPECT_TRUE(report.unresolved.empty()) << c.name;
        EXPECT_EQ(caseWorld.writes(app.lastWindow(), AXAttribute::size).size(), c.sizeWrites) << c.name;
        EXPECT_EQ(caseWorld.window(app.lastWindow()).frame.origin, (Point{200, 100})) << c.name;
        if (c.resizeRefused) {
            EXPECT_EQ(caseEnv.logLines(),
                      (std::vector<std::string>{
                          "restore report: 0/1 restored, 1 resize refused, 0 failed, 0 skipped, 0.00s",
                          "  resize refused: Editor \u201cDoc\u201d, app kept its own size"}))
                << c.name;
        }
    }
}

TEST_F(RestoreEngineTest, MinimizedWindowsComeBackOnlyWhenRevived) {
    auto notes = world.app("com.example.notes", "Notes");
    notes.window("Ideas", Rect::make(0, 0, 500, 500)).minimized();
    const SimWindowID ideas = notes.lastWindow();
    notes.window("Plans", Rect::make(600, 0, 500, 500));
    const Layout layout =
        layoutOf({savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(0, 0, 500, 500))});

    // Not revived: the record competes for the visible window and takes it.
    RestoreReport plain = engine->apply(layout, false, false, false);
    EXPECT_EQ(plain.restored, 1);
    EXPECT_EQ(plain.unminimized, 0);
    EXPECT_TRUE(world.window(ideas).minimized);

    // Revived: the minimized window matches by title, comes back, lands and stays unresolved
    // so that a scene places it once more. Already at its place, but not counted as in place.
    world.window(world.findWindow("Plans")->id).frame = Rect::make(600, 0, 500, 500);
    RestoreReport revived = engine->apply(layout, false, true, false);
    EXPECT_FALSE(world.window(ideas).minimized);
    EXPECT_EQ(revived.unminimized, 1);
    EXPECT_EQ(revived.restored, 1);
    EXPECT_EQ(revived.alreadyInPlace, 0);
    EXPECT_EQ(revived.unresolved, layout.windows);
    EXPECT_EQ(world.window(world.findWindow("Plans")->id).frame.origin, (Point{600, 0}));
}

TEST_F(RestoreEngineTest, UnminimizedRecordIsNotListedTwiceWhenItAlsoFailed) {
    world.app("com.example.notes", "Notes")
        .window("Ideas", Rect::make(0, 0, 500, 500))
        .minimized()
        .refusesMove();
    const Layout layout =
        layoutOf({savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(300, 0, 500, 500))});

    const RestoreReport report = engine->apply(layout, false, true, false);

    EXPECT_EQ(report.failed, 1);
    EXPECT_EQ(report.unminimized, 1);
    EXPECT_EQ(report.unresolved, layout.windows);
}

// Whatever another application answers through Accessibility, the restore ends in its report.
TEST_F(RestoreEngineTest, AccessibilityAnswersTable) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(SimWorld&, SimWindowID)> setUp;
        int restored, failed, skipped;
        std::vector<std::string> notes;
    };
    const auto read = [](std::string attribute, AXCopyResult answer) {
        return [attribute, answer](SimWorld& w, SimWindowID id) {
            w.window(id).readOverrides[attribute] = answer;
        };
    };
    const std::string gone = "skipped: Editor, no windows";
    const std::string couldNotMove = "failed: Editor \u201cDoc\u201d, could not move";
    const Case cases[] = {
        {"plain window", [](SimWorld&, SimWindowID) {}, 1, 0, 0, {}},
        {"no title", read("AXTitle", AXCopyResult::failed(AXError::noValue)), 1, 0, 0, {}},
        {"title is not a text", read("AXTitle", AXCopyResult::ok(AXValue(42))), 1, 0, 0, {}},
        {"minimized is not a Boolean", read("AXMinimized", AXCopyResult::ok(AXValue("yes"))), 1, 0, 0, {}},
        {"position unreadable",
         read("AXPosition", AXCopyResult::failed(AXError::cannotComplete)),
         0,
         0,
         1,
         {gone}},
        {"position without value",
         read("AXPosition", AXCopyResult{AXError::success, std::nullopt}),
         0,
         0,
         1,
         {gone}},
        {"position of the wrong kind",
         read("AXPosition", AXCopyResult::ok(AXValue(Size{10, 10}))),
         0,
         0,
         1,
         {gone}},
        {"size is a text", read("AXSize", AXCopyResult::ok(AXValue("800x600"))), 0, 0, 1, {gone}},
        {"position not a number",
         read("AXPosition", AXCopyResult::ok(AXValue(Point{nan, nan}))),
         0,
         1,
         0,
         {couldNotMove}},
        {"position writes fail",
         [](SimWorld& w, SimWindowID id) {
             w.window(id).writeErrors["AXPosition"] = AXError::cannotComplete;
         },
         0,
         1,
         0,
         {couldNotMove}},
        {"window ignores moves",
         [](SimWorld& w, SimWindowID id) { w.window(id).refusesMove = true; },
         0,
         1,
         0,
         {couldNotMove}},
        {"window list fails",
         [](SimWorld& w, SimWindowID id) {
             w.application(w.window(id).pid).readOverrides["AXWindows"] =
                 AXCopyResult::failed(AXError::cannotComplete);
         },
         0,
         0,
         1,
         {gone}},
        {"window list is not a list",
         [](SimWorld& w, SimWindowID id) {
             w.application(w.window(id).pid).readOverrides["AXWindows"] =
                 AXCopyResult::ok(AXValue("AXWindow"));
         },
         0,
         0,
         1,
         {gone}},
        {"window closes during the glide",
         [](SimWorld& w, SimWindowID id) {
             w.afterDelay(seconds(0.1), [id](SimWorld& x) { x.closeWindow(id); });
         },
         0,
         1,
         0,
         {couldNotMove}},
        {"application quits during the glide",
         [](SimWorld& w, SimWindowID id) {
             const Pid pid = w.window(id).pid;
             w.afterDelay(seconds(0.1), [pid](SimWorld& x) { x.quit(pid); });
         },
         0,
         1,
         0,
         {couldNotMove}},
    };
    for (const Case& c : cases) {
        restoretest::Environment caseEnv;
        ManualMainLoop caseLoop;
        SimWorld caseWorld{caseLoop};
        auto app = caseWorld.app("com.example.editor", "Editor").window("Doc", Rect::make(0, 0, 800, 600));
        c.setUp(caseWorld, app.lastWindow());
        auto caseEngine = RestoreEngine::create(caseWorld.platform(), AppRuleStore::make());
        const Layout layout =
            layoutOf({savedWindow("Editor", "com.example.editor", "Doc", Rect::make(300, 200, 800, 600))});

        const RestoreReport report = caseEngine->apply(layout, false, false, false);

        EXPECT_EQ(report.restored, c.restored) << c.name;
        EXPECT_EQ(report.failed, c.failed) << c.name;
        EXPECT_EQ(report.skipped, c.skipped) << c.name;
        EXPECT_EQ(report.notes, c.notes) << c.name;
        EXPECT_EQ(report.unresolved.size(), c.restored ? 0u : 1u) << c.name;
        EXPECT_FALSE(caseEngine->isRestoring()) << c.name;
    }
}

TEST_F(RestoreEngineTest, NotesFollowVisitingOrderThenVerificationOrder) {
    world.app("com.example.a", "A").window("One", Rect::make(0, 0, 500, 500)).refusesMove();
    world.app("com.example.b", "B").window("Two", Rect::make(0, 0, 500, 500)).refusesMove();
    const Layout layout = layoutOf({savedWindow("A", "com.example.a", "One", Rect::make(100, 100, 500, 500)),
                                    savedWindow("Gone", "com.example.gone", "X", Rect::make(0, 0, 500, 500)),
                                    savedWindow("B", "com.example.b", "Two", Rect::make(100, 100, 500, 500)),
                                    savedWindow("A", "com.example.a", "Three", Rect::make(0, 0, 500, 500))});
    engine->animationEnabled = [] { return false; };

    const RestoreReport report = engine->apply(layout, false, false, false);

    const std::vector<std::string> expected{
        "skipped: A \u201cThree\u201d, window no longer exists", "skipped: Gone, app not running",
        "failed: A \u201cOne\u201d, could not move", "failed: B \u201cTwo\u201d, could not move"};
    EXPECT_EQ(report.notes, expected);
    std::vector<std::string> lines{"restore report: 0/4 restored, 2 failed, 2 skipped, 0.00s"};
    for (const auto& note : expected) lines.push_back("  " + note);
    EXPECT_EQ(env.logLines(), lines);
}

TEST_F(RestoreEngineTest, UndoSnapshotIsTakenBeforeAnythingMoves) {
    DisplayInfo display;
    display.uuid = "D-1";
    display.frame = Rect::make(0, 0, 1920, 1080);
    world.app("com.example.notes", "Notes").window("Ideas", Rect::make(100, 100, 500, 500));
    const Layout layout = layoutOf(
        {savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(700, 100, 500, 500))}, {display});
    loop.advance(seconds(5));

    engine->apply(layout, false, false, true);

    ASSERT_TRUE(engine->lastUndo().has_value());
    const Layout& undo = *engine->lastUndo();
    EXPECT_EQ(undo.layoutName, "Undo");
    EXPECT_EQ(undo.configID, layout.configID);
    EXPECT_EQ(undo.name, layout.name);
    EXPECT_EQ(undo.displays, layout.displays);
    EXPECT_EQ(undo.savedAt, loop.wallNow() - std::chrono::floor<Date::duration>(loop.now() - seconds(5)));
    ASSERT_EQ(undo.windows.size(), 1u);
    EXPECT_EQ(undo.windows[0].frame, Rect::make(100, 100, 500, 500));
    EXPECT_EQ(undo.windows[0].displayUUID, "D-1");
}

TEST_F(RestoreEngineTest, EmptyLayoutStillRecordsUndoAndLogs) {
    world.app("com.example.notes", "Notes").window("Ideas", Rect::make(100, 100, 500, 500));
    const RestoreReport report = engine->apply(layoutOf({}), false, false, true);
    EXPECT_EQ(report, RestoreReport{});
    ASSERT_TRUE(engine->lastUndo().has_value());
    EXPECT_EQ(engine->lastUndo()->layoutName, "Undo");
    EXPECT_EQ(engine->lastUndo()->windows.size(), 1u);
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"restore report: 0/0 restored, 0 failed, 0 skipped, 0.00s"}));
}

TEST_F(RestoreEngineTest, UndoSwapsTheTwoArrangements) {
    auto notes = world.app("com.example.notes", "Notes").window("Ideas", Rect::make(100, 100, 500, 500));
    const SimWindowID ideas = notes.lastWindow();
    const Layout layout =
        layoutOf({savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(700, 100, 500, 500))});
    EXPECT_FALSE(engine->undoLast(false).has_value());

    engine->apply(layout, false, false, true);
    EXPECT_EQ(world.window(ideas).frame.origin, (Point{700, 100}));

    auto first = engine->undoLast(false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->restored, 1);
    EXPECT_EQ(world.window(ideas).frame.origin, (Point{100, 100}));

    // The controller's undo hands the engine its own snapshot.
    engine->apply(*engine->lastUndo(), false, false, true);
    EXPECT_EQ(world.window(ideas).frame.origin, (Point{700, 100}));
    auto third = engine->undoLast(false);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(world.window(ideas).frame.origin, (Point{100, 100}));
    ASSERT_TRUE(engine->lastUndo().has_value());
    EXPECT_EQ(engine->lastUndo()->windows.at(0).frame.origin, (Point{700, 100}));
}

TEST_F(RestoreEngineTest, BusyFlagAndAnimationSwitchDuringARestore) {
    world.app("com.example.notes", "Notes").window("Ideas", Rect::make(100, 100, 500, 500));
    int asked = 0;
    bool busyWhenAsked = false;
    engine->animationEnabled = [&] {
        ++asked;
        busyWhenAsked = engine->isRestoring();
        return false;
    };
    const Layout layout =
        layoutOf({savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(700, 100, 500, 500)),
                  savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(700, 100, 500, 500))});
    engine->apply(layout, false, false, false);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(busyWhenAsked);
    EXPECT_FALSE(engine->isRestoring());
    // With animation off nothing glides and no time passes.
    EXPECT_EQ(loop.now(), Duration{0});
}

}  // namespace
}  // namespace ordalux
