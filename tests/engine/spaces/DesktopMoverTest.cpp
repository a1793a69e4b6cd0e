#include <gtest/gtest.h>

#include <ostream>

#include "core/async/SerialTaskQueue.h"
#include "engine/spaces/DesktopMover.h"
#include "support/DesktopTestSupport.h"

namespace ordalux {

void PrintTo(const DesktopMoveReport& r, std::ostream* os) {
    *os << "{" << r.bundleID << ", " << toString(r.outcome) << ", " << r.elapsedMs << " ms, \"" << r.detail
        << "\"}";
}

namespace {

using desktoptest::DesktopWorld;
using desktoptest::Dict;
using Outcome = DesktopMoveOutcome;
using Lines = std::vector<std::string>;
using Reports = std::vector<DesktopMoveReport>;

struct Mover : DesktopWorld {
    std::shared_ptr<DesktopMover> mover = DesktopMover::create(platform(), skyLight);

    std::pair<Reports, Duration> move(std::map<std::string, std::string> assignments,
                                      DesktopMover::IsSuperseded isSuperseded = {}) {
        return run(mover->run(std::move(assignments), "Focus", std::move(isSuperseded)));
    }
};

TEST(DesktopMover, MovesAnAppToADesktopOnTheOtherDisplayThroughASwappedDockNumbering) {
    Mover m;
    m.world.dock().numbering = {"D-B", "D-A"};
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::moved, 2800, ""}}));
    EXPECT_EQ(took, seconds(8.1));
    EXPECT_EQ(m.desktopLines(), (Lines{"scene \u201CFocus\u201D: 1 app(s) across 1 Desktop(s)",
                                       "Studio: 2 step(s) right to Desktop 3",
                                       "Desktop on Display 2 is not D-B; clearing and trying the next number",
                                       "com.x.Editor moved", "Studio: 2 step(s) left to Desktop 1",
                                       "done in 8100 ms: 1 moved"}));
    EXPECT_EQ(
        m.journal({"press", "Dock", "activate", "key down", "D-"}),
        (Lines{"250 key down 124 flags 0xa40000",     "550 D-B shows Desktop 2",
               "1450 key down 124 flags 0xa40000",    "1750 D-B shows Desktop 3",
               "2850 press Editor > Options",         "3050 press Editor > Options > Desktop on Display 2",
               "3250 Dock bound com.x.editor to UA1",  //
               "3550 press Editor > Options",         "3750 press Editor > Options > None",
               "3950 Dock unbound com.x.editor",  //
               "4250 press Editor > Options",         "4450 press Editor > Options > Desktop on Display 1",
               "4650 Dock bound com.x.editor to UB3",  //
               "4950 press Editor > Options",         "5150 press Editor > Options > None",
               "5350 Dock unbound com.x.editor",  //
               "5700 key down 123 flags 0xa40000",    "6000 D-B shows Desktop 2",
               "6900 key down 123 flags 0xa40000",    "7200 D-B shows Desktop 1",
               "8100 activate com.y.Mail options 0"}));
    EXPECT_EQ(m.journal({"key down 53"}), Lines{});
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), 1);
    EXPECT_EQ(m.bindings(), PropertyList(Dict{}));
}

TEST(DesktopMover, TheCachedNumberServesTheNextMoveAndIsDroppedWhenTheDisplaysChange) {
    Mover m;
    m.world.dock().numbering = {"D-B", "D-A"};
    m.move({{"com.x.Editor", "UB3"}});
    m.world.clearDesktopJournal();
    auto [reports, took] = m.move({{"com.y.Mail", "UB2"}});
    EXPECT_EQ(reports, (Reports{{"com.y.Mail", Outcome::moved, 1400, ""}}));
    EXPECT_EQ(
        m.journal({"press Mail > Options >"}),
        (Lines{"9950 press Mail > Options > Desktop on Display 1", "10650 press Mail > Options > None"}));

    // Unplugging and plugging the same display back keeps the cache; another display empties it.
    m.world.unplugDisplay(2);
    m.world.plugDisplay(
        SimDisplay{0, "D-B", 0, 0, 0, false, "Studio", Rect::make(1440, 0, 2560, 1440), {}, {}});
    m.move({{"com.y.Mail", "UB3"}});
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), 1);
    m.world.display(Rect::make(-1920, 0, 1920, 1080)).uuid("D-C").name("Side");
    m.bind(Dict{{"com.y.mail", "UB3"}});  // pinned: the run still reaches the displays
    m.move({{"com.x.Editor", "UA2"}});
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), std::nullopt);
}

TEST(DesktopMover, ACachedNumberThatNowLandsElsewhereIsDroppedAndTheOthersAreTried) {
    Mover m;
    m.move({{"com.x.Editor", "UB3"}});
    ASSERT_EQ(m.mover->cachedDockNumber("D-B"), 2);
    m.world.dock().numbering = {"D-B", "D-A"};  // the Dock renumbered its displays
    m.log.clearLog();
    auto [reports, took] = m.move({{"com.y.Mail", "UB2"}});
    EXPECT_EQ(reports.at(0).outcome, Outcome::moved);
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), 1);
    EXPECT_EQ(m.desktopLines().at(2), "Desktop on Display 2 is not D-B; clearing and trying the next number");

    // A cached number that gives no binding at all is dropped the same way.
    m.world.dock().numbering = {"D-A", "D-B"};
    m.world.dock().findTile("Editor")->recordsBinding = false;
    m.log.clearLog();
    auto [refused, _] = m.move({{"com.x.Editor", "UB2"}});
    EXPECT_EQ(refused.at(0).detail, "pressed Desktop on Display 2 but no binding appeared");
    EXPECT_EQ(m.desktopLines().at(2),
              "pressed Desktop on Display 1 but no binding appeared; trying the next number");
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), std::nullopt);
}

TEST(DesktopMover, WithASingleDisplayThisDesktopIsPressed) {
    Mover m;
    m.world.unplugDisplay(2);
    m.world.spaces().clear();
    m.world.spaces().setDisplay({"D-A", {{"UA1", 1}, {"UA2", 2}}, 0});
    auto [reports, took] = m.move({{"com.x.Editor", "UA2"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::moved, 1400, ""}}));
    EXPECT_EQ(m.journal({"press Editor > Options >"}),
              (Lines{"1850 press Editor > Options > This Desktop", "2550 press Editor > Options > None"}));
}

TEST(DesktopMover, AnAppAlreadyPinnedIsLeftAloneAndNothingIsTouched) {
    Mover m;
    m.bind(Dict{{"com.x.editor", "UA2"}});
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::skippedPinned, 0,
                                 "pinned to a Desktop in the Dock's Options menu; left where it is"}}));
    EXPECT_EQ(m.desktopLines(), (Lines{"com.x.Editor skipped_pinned: pinned to a Desktop in the Dock's "
                                       "Options menu; left where it is"}));
    EXPECT_TRUE(m.world.desktopJournal().empty());
}

TEST(DesktopMover, StageManagerOnReportsEveryAppAndReadsNothingElse) {
    Mover m;
    m.world.preferences().store("com.apple.WindowManager", "GloballyEnabled", true);
    m.world.privateSpaces().clearJournal();
    m.world.preferences().clearJournal();
    auto [reports, took] = m.move({{"b.app", "UA2"}, {"A.app", "GONE"}});
    const std::string detail = "Stage Manager is on; Ordalux leaves Desktops alone while it is";
    EXPECT_EQ(reports, (Reports{{"A.app", Outcome::stageManager, 0, detail},
                                {"b.app", Outcome::stageManager, 0, detail}}));
    EXPECT_EQ(m.desktopLines(), (Lines{"A.app stage_manager: " + detail, "b.app stage_manager: " + detail}));
    EXPECT_TRUE(m.world.privateSpaces().journal().empty());
    EXPECT_EQ(m.world.preferences().journal().size(), 1u);  // the switch itself, unsynchronised
}

TEST(DesktopMover, ADesktopThatNoLongerExistsAndARunSupersededBeforeItStarts) {
    Mover m;
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}, {"com.y.Notes", "DEAD"}}, [] { return true; });
    EXPECT_EQ(reports, (Reports{{"com.y.Notes", Outcome::unreachableDesktop, 0,
                                 "the Desktop chosen for it no longer exists (DEAD)"}}));
    EXPECT_EQ(m.desktopLines(),
              (Lines{"com.y.Notes unreachable_desktop: the Desktop chosen for it no longer exists (DEAD)",
                     "scene \u201CFocus\u201D superseded before it started; moved nothing"}));
    EXPECT_TRUE(m.world.desktopJournal().empty());
}

TEST(DesktopMover, ShortcutsOffLeaveTheGroupWhereItIs) {
    Mover m;
    m.world.preferences().store("com.apple.symbolichotkeys", "AppleSymbolicHotKeys",
                                Dict{{"81", Dict{{"enabled", false}}}});
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}, {"com.y.Mail", "UB3"}});
    const std::string detail =
        "the Move left/right a space shortcuts are off in System Settings \u2192 Keyboard \u2192 Keyboard "
        "Shortcuts \u2192 Mission Control";
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::noHotkeyPath, 0, detail},
                                {"com.y.Mail", Outcome::noHotkeyPath, 0, detail}}));
    EXPECT_EQ(m.desktopLines().back(), "done in 0 ms: 2 no_hotkey_path");
    EXPECT_EQ(m.journal(), (Lines{"0 activate com.y.Mail options 0"}));
}

TEST(DesktopMover, ThisProgramInFrontIsNotActivatedAgain) {
    Mover m;
    m.world.ownApp("com.ordalux.Ordalux", "Ordalux");
    m.world.settings.frontmostPID = m.world.settings.ownPID;
    auto [reports, took] = m.move({{"com.x.Editor", "UA1"}});
    EXPECT_EQ(reports.at(0).outcome, Outcome::moved);
    EXPECT_TRUE(m.journal({"activate"}).empty());
    EXPECT_EQ(m.desktopLines().back(), "done in 1400 ms: 1 moved");
}

TEST(DesktopMover, AWindowThatNeverAppearsEndsTheMoveAfterSixSeconds) {
    Mover m;
    m.world.window(m.world.application(m.editor).windows.front()).frame.size.width = 50;
    auto [reports, took] = m.move({{"com.x.Editor", "UA2"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::noWindow, 6000, "no window to move"}}));
    EXPECT_TRUE(m.journal({"press"}).empty());
}

TEST(DesktopMover, ACollateralBindingIsRolledBackAndTheAppIsUnpinnedToo) {
    Mover m;
    m.world.dock().findTile("Editor")->alsoWrites = {{"com.y.mail", "UA2"}};
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(reports.at(0).outcome, Outcome::rolledBack);
    EXPECT_EQ(reports.at(0).detail,
              "the Dock also changed +com.y.mail; rolled that back; it reached Desktop 3");
    EXPECT_EQ(m.desktopLines().at(2), "rollback: cleared the binding the Dock gave com.y.mail");
    EXPECT_EQ(m.journal({"press", "Dock"}),
              (Lines{"2850 press Editor > Options", "3050 press Editor > Options > Desktop on Display 2",
                     "3250 Dock bound com.x.editor to UB3", "3250 Dock bound com.y.mail to UA2",
                     "3550 press Mail > Options", "3750 press Mail > Options > None",
                     "3950 Dock unbound com.y.mail", "4250 press Editor > Options",
                     "4450 press Editor > Options > None", "4650 Dock unbound com.x.editor"}));
    EXPECT_EQ(m.bindings(), PropertyList(Dict{}));
    // The number that reached the Desktop is not cached from a rolled-back press.
    EXPECT_EQ(m.mover->cachedDockNumber("D-B"), std::nullopt);
}

TEST(DesktopMover, WhatTheRollbackCouldNotUndoIsSaid) {
    Mover m;
    const Pid notes = m.world.app("com.z.Notes", "Notes").window("N", Rect::make(0, 0, 400, 300)).pid();
    m.world.dock().tile("Notes", "com.z.Notes");
    m.world.dock().findTile("Mail")->keepsBindingOnNone = true;
    m.bind(Dict{{"com.z.notes", "UA2"}, {"com.q.gone", "UA1"}});
    m.world.dock().findTile("Editor")->alsoWrites = {
        {"com.y.mail", "UA2"}, {"com.z.notes", "UB1"}, {"com.q.gone", std::nullopt}, {"com.r.quit", "UB2"}};
    (void)notes;
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(
        reports.at(0).detail,
        "the Dock also changed +com.r.quit +com.y.mail ~com.z.notes -com.q.gone; could not undo +com.r.quit "
        "+com.y.mail ~com.z.notes -com.q.gone; it reached Desktop 3");
    EXPECT_EQ(
        m.desktopLines(),
        (Lines{
            "scene \u201CFocus\u201D: 1 app(s) across 1 Desktop(s)", "Studio: 2 step(s) right to Desktop 3",
            "rollback: com.r.quit is not running; its binding stays",
            "rollback: cleared the binding the Dock gave com.y.mail",
            "rollback: cleared the binding the Dock gave com.z.notes",
            "rollback: the Dock dropped com.q.gone's binding to UA1; re-pin it in the Dock's Options menu if "
            "you want it back",
            "com.x.Editor rolled_back: " + reports.at(0).detail, "Studio: 2 step(s) left to Desktop 1",
            "done in " + std::to_string(took.count() / 1000000) + " ms: 1 rolled_back"}));
}

TEST(DesktopMover, ARollbackWhoseAppDidNotReachItsDesktopSaysSo) {
    Mover m;
    m.world.dock().numbering = {"D-B", "D-A"};
    m.world.dock().findTile("Editor")->alsoWrites = {{"com.y.mail", "UA2"}};
    m.world.dock().findTile("Editor")->keepsBindingOnNone = true;
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    EXPECT_EQ(reports.at(0).detail,
              "the Dock also changed +com.y.mail; rolled that back; it did not reach Desktop 3; the Dock "
              "kept its own "
              "binding");
}

TEST(DesktopMover, ARunSupersededHalfWayStillSwitchesBackAndReactivates) {
    // Superseded before the second application of a group.
    Mover m;
    m.world.app("com.a.One", "One").window("1", Rect::make(0, 0, 400, 300));
    m.world.dock().tile("One", "com.a.One");
    m.world.app("com.b.Two", "Two").window("2", Rect::make(0, 0, 400, 300));
    m.world.dock().tile("Two", "com.b.Two");
    int checks = 0;
    auto [reports, took] =
        m.move({{"com.a.One", "UB3"}, {"com.b.Two", "UB3"}}, [&checks] { return ++checks >= 4; });
    EXPECT_EQ(checks, 4);  // before the Dock wait, before the Desktop, before each of its two apps
    EXPECT_EQ(reports, (Reports{{"com.a.One", Outcome::moved, 1400, ""}}));
    EXPECT_EQ(m.desktopLines(),
              (Lines{"scene \u201CFocus\u201D: 2 app(s) across 1 Desktop(s)",
                     "Studio: 2 step(s) right to Desktop 3", "com.a.One moved",
                     "scene \u201CFocus\u201D superseded; left its remaining apps where they are",
                     "Studio: 2 step(s) left to Desktop 1",
                     "done in " + std::to_string(took.count() / 1000000) + " ms: 1 moved"}));
    EXPECT_EQ(m.journal({"activate"}).size(), 1u);
    EXPECT_EQ(m.world.spaces().currentIndex("D-B"), 1u);

    // Superseded before the second Desktop: the first display is switched back too.
    Mover g;
    checks = 0;
    auto [first, _] =
        g.move({{"com.x.Editor", "UA2"}, {"com.y.Mail", "UB3"}}, [&checks] { return ++checks >= 4; });
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(g.desktopLines().at(3),
              "scene \u201CFocus\u201D superseded; left its remaining apps where they are");
    EXPECT_EQ(g.desktopLines().at(4), "Built-in: 1 step(s) left to Desktop 1");
    EXPECT_TRUE(g.journal({"key down 124"}).size() == 1u);
}

TEST(DesktopMover, TheMainDisplaysDesktopsAreReachedThroughTheMainScreen) {
    Mover m;
    m.world.spaces().clear();
    m.world.spaces().setDisplay({"Main", {{"UA1", 1}, {"UA2", 2}}, 0});
    m.world.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, 0});
    m.world.input().pointer = {2000, 300};
    auto [reports, took] = m.move({{"com.x.Editor", "UA2"}});
    EXPECT_EQ(reports, (Reports{{"com.x.Editor", Outcome::moved, 1400, ""}}));
    EXPECT_EQ(m.desktopLines().at(1), "Built-in: 1 step(s) right to Desktop 2");
    EXPECT_EQ(m.desktopLines().at(3), "Built-in: 1 step(s) left to Desktop 1");
    EXPECT_EQ(m.world.spaces().currentIndex("Main"), 1u);
    EXPECT_EQ(m.mover->cachedDockNumber("Main"), 1);

    // With no screen at the origin, "Main" matches nothing.
    Mover off;
    off.world.spaces().setDisplay({"Main", {{"UM1", 9}}, 0});
    off.world.display(1).bounds = Rect::make(0, 10, 1440, 900);
    auto [unmatched, _] = off.move({{"com.x.Editor", "UM1"}});
    EXPECT_EQ(unmatched.at(0).detail, "no display matches Main");
}

TEST(DesktopMover, ARecentlyRestartedDockIsWaitedForWithinTenSeconds) {
    for (auto [age, line, wait] :
         {std::tuple{3.4, "the Dock restarted 3 s ago; waiting for its binding table", 6.6},
          std::tuple{-50.0, "the Dock restarted 0 s ago; waiting for its binding table", 10.0}}) {
        Mover m;
        m.world.quit(*m.world.dock().pid());
        m.world.dock().start(age);
        m.bind(Dict{{"com.x.editor", "UA2"}});
        m.world.preferences().clearJournal();
        auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
        EXPECT_EQ(m.desktopLines().at(0), line);
        EXPECT_EQ(took, seconds(wait));
        EXPECT_EQ(m.world.preferences().journal().back().time,
                  seconds(wait));  // the bindings read for the plan
        EXPECT_EQ(reports.at(0).elapsedMs, static_cast<std::int64_t>(wait * 1000));
    }
}

// How the scene applier drives the mover: one queued operation per scene, each awaiting a run.
Task<void> desktopStep(DesktopMover::Run run, std::map<std::string, std::string> assignments,
                       std::string name, std::vector<std::string>* finished) {
    Reports reports = co_await run(std::move(assignments), name, [] { return false; });
    finished->push_back(name + " " + toString(reports.at(0).outcome));
}

TEST(DesktopMover, TwoRunsOnASerialQueueGoOneAfterTheOther) {
    Mover m;
    m.world.app("com.b.Two", "Two").window("2", Rect::make(0, 0, 400, 300));
    m.world.dock().tile("Two", "com.b.Two");
    auto queue = SerialTaskQueue::make(m.loop);
    std::vector<std::string> finished;
    DesktopMover::Run run = m.mover->runner();
    std::weak_ptr<DesktopMover> weak = m.mover;
    m.mover.reset();  // the runner keeps it
    queue->enqueue(desktopStep(run, {{"com.x.Editor", "UB3"}}, "First", &finished));
    queue->enqueue(desktopStep(run, {{"com.b.Two", "UB2"}}, "Second", &finished));
    m.loop.runUntil([&] { return finished.size() == 2; }, seconds(60));
    EXPECT_EQ(finished, (std::vector<std::string>{"First moved", "Second moved"}));
    const Lines lines = m.desktopLines();
    const auto second =
        std::find(lines.begin(), lines.end(), "scene \u201CSecond\u201D: 1 app(s) across 1 Desktop(s)");
    const auto firstDone =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("done"); });
    EXPECT_LT(firstDone, second);
    EXPECT_FALSE(weak.expired());
}

struct BadInput {
    std::string name;
    std::function<void(Mover&)> setUp;
    Outcome outcome;
    std::string detail;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class DesktopMoverBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(DesktopMoverBadInput, GivesTheFailureText) {
    Mover m;
    GetParam().setUp(m);
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, GetParam().outcome);
    EXPECT_EQ(reports[0].detail, GetParam().detail);
    EXPECT_FALSE(m.world.dock().menuOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopMoverBadInput,
    ::testing::Values(
        BadInput{"DockNotRunning", [](Mover& m) { m.world.quit(*m.world.dock().pid()); },
                 Outcome::dockRefused, "the Dock is not running"},
        BadInput{"NoTile", [](Mover& m) { m.world.dock().tiles().front().title.emplace("editor"); },
                 Outcome::dockRefused, "no Dock tile titled \u201CEditor\u201D"},
        BadInput{"TileTitleNotText", [](Mover& m) { m.world.dock().tiles().front().title.emplace(3.5); },
                 Outcome::dockRefused, "no Dock tile titled \u201CEditor\u201D"},
        BadInput{"MenuNeverOpens", [](Mover& m) { m.world.dock().findTile("Editor")->menuOpens = false; },
                 Outcome::dockRefused, "the Dock menu for Editor did not open"},
        BadInput{"OptionsMissing",
                 [](Mover& m) { m.world.dock().findTile("Editor")->menuItems = {AXValue("Quit")}; },
                 Outcome::dockRefused, "menu item \u201COptions\u201D not found; shown: Quit"},
        BadInput{
            "DesktopEntryMissing",
            [](Mover& m) {
                m.world.dock().findTile("Editor")->optionsLeftOut = {"Desktop on Display 2", "Keep in Dock"};
            },
            Outcome::dockRefused,
            "menu item \u201CDesktop on Display 2\u201D not found; shown: Open at Login, Show in Finder, All "
            "Desktops, Desktop on Display 1, None"},
        BadInput{"NoBindingAppears",
                 [](Mover& m) { m.world.dock().findTile("Editor")->recordsBinding = false; },
                 Outcome::dockRefused, "pressed Desktop on Display 2 but no binding appeared"},
        BadInput{"BindingsOfTheWrongType",
                 [](Mover& m) {
                     m.world.preferences().store("com.apple.spaces", "app-bindings",
                                                 PropertyList("com.x.editor"));
                 },
                 Outcome::moved, ""},
        BadInput{"BindingValueNotText",
                 [](Mover& m) {
                     m.bind(Dict{{"com.x.editor", 4}});
                 },
                 Outcome::moved, ""},
        BadInput{"BindingKeptAfterNone",
                 [](Mover& m) { m.world.dock().findTile("Editor")->keepsBindingOnNone = true; },
                 Outcome::moved, "moved, but the Dock kept the binding"},
        BadInput{"EmptySpacesList", [](Mover& m) { m.world.spaces().clear(); }, Outcome::unreachableDesktop,
                 "SkyLight returned no Desktops"},
        BadInput{"SpacesFunctionsMissing",
                 [](Mover& m) {
                     m.world.privateSpaces().setAvailability({true, true, false});
                 },
                 Outcome::unreachableDesktop, "SkyLight returned no Desktops"},
        BadInput{"SpacesListNotDictionaries",
                 [](Mover& m) {
                     m.world.privateSpaces().setManagedDisplaySpaces(PropertyList::Array{PropertyList(1)});
                 },
                 Outcome::unreachableDesktop, "SkyLight returned no Desktops"},
        BadInput{"DisplayUnplugged", [](Mover& m) { m.world.unplugDisplay(2); }, Outcome::unreachableDesktop,
                 "no display matches D-B"},
        BadInput{
            "SwitchSwallowed", [](Mover& m) { m.world.spaces().swallowsShortcuts = true; },
            Outcome::unreachableDesktop,
            "could not switch to Desktop 3: pressed the arrows but the display is on Desktop 1 instead of "
            "Desktop 3"},
        BadInput{"NoAppRunning", [](Mover& m) { m.world.quit(m.editor); }, Outcome::noWindow,
                 "no window to move"},
        BadInput{"StillLaunching", [](Mover& m) { m.world.application(m.editor).finishedLaunching = false; },
                 Outcome::noWindow, "no window to move"},
        BadInput{"WindowOnAnotherLayer",
                 [](Mover& m) { m.world.window(m.world.application(m.editor).windows.front()).layer = 3; },
                 Outcome::noWindow, "no window to move"},
        BadInput{"WindowOnAnotherSpaceCounts",
                 [](Mover& m) {
                     m.world.window(m.world.application(m.editor).windows.front()).onCurrentSpace = false;
                 },
                 Outcome::moved, ""}),
    [](const auto& info) { return info.param.name; });

TEST(DesktopMover, SummaryCountsOutcomesInTheOrderOfTheirNames) {
    Mover m;
    m.world.preferences().store("com.apple.symbolichotkeys", "AppleSymbolicHotKeys",
                                Dict{{"79", Dict{{"enabled", false}}}});
    m.world.dock().findTile("Mail")->menuOpens = false;
    auto [reports, took] = m.move({{"com.x.Editor", "UB3"}, {"com.y.Mail", "UA1"}, {"com.q.Gone", "X"}});
    EXPECT_EQ(m.desktopLines().back(), "done in " + std::to_string(took.count() / 1000000) +
                                           " ms: 1 dock_refused, 1 no_hotkey_path, 1 unreachable_desktop");
}

}  // namespace
}  // namespace ordalux
