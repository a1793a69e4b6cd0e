#include <gtest/gtest.h>

#include "core/windows/OutcomeLines.h"

namespace ordalux {
namespace {

WindowRecord someRecord() {
    WindowRecord r;
    r.appName = "Mail";
    r.bundleID = "com.example.mail";
    r.title = "Inbox";
    return r;
}

TEST(ZeroMoveReason, ClausesAndProblems) {
    struct Case {
        ZeroMoveReason reason;
        const char* clause;
        bool problem;
    };
    const Case cases[] = {
        {ZeroMoveReason::wouldNotMove(1), "1 window wouldn\u2019t move", true},
        {ZeroMoveReason::wouldNotMove(2), "2 windows wouldn\u2019t move", true},
        {ZeroMoveReason::notRunning({"Mail"}), "Mail isn\u2019t running", true},
        {ZeroMoveReason::notRunning({"Mail", "Notes"}), "Mail and Notes aren\u2019t running", true},
        {ZeroMoveReason::notRunning({"Mail", "Notes", "Maps", "Music"}),
         "Mail and 3 other apps aren\u2019t running", true},
        {ZeroMoveReason::noPermission(), "Accessibility permission is off", true},
        {ZeroMoveReason::windowsNotOpen(), "the saved windows aren\u2019t open", true},
        {ZeroMoveReason::leftAlone(), "those apps are set to be left alone", true},
        {ZeroMoveReason::alreadyInPlace(), "windows already in place", false},
        {ZeroMoveReason::nothingSaved(), "nothing to put back", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reason.clause(), c.clause);
        EXPECT_EQ(c.reason.isProblem(), c.problem) << c.clause;
    }
    EXPECT_NE(ZeroMoveReason::wouldNotMove(1), ZeroMoveReason::wouldNotMove(2));
    EXPECT_NE(ZeroMoveReason::notRunning({"A"}), ZeroMoveReason::notRunning({"B"}));
}

TEST(ZeroMoveReason, DerivedFromReport) {
    struct Case {
        const char* name;
        RestoreReport report;
        bool permission;
        std::optional<ZeroMoveReason> expected;
    };
    auto with = [](auto change) {
        RestoreReport r;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"a window moved", with([](RestoreReport& r) {
             r.restored = 2;
             r.alreadyInPlace = 1;
             r.failed = 3;
         }),
         false, std::nullopt},
        {"a window kept its own size", with([](RestoreReport& r) { r.resizeRefused = 1; }), false,
         std::nullopt},
        {"no permission beats not-running notes",
         with([](RestoreReport& r) { r.notes = {"skipped: Mail, app not running"}; }), false,
         ZeroMoveReason::noPermission()},
        {"no permission beats failed windows", with([](RestoreReport& r) { r.failed = 2; }), false,
         ZeroMoveReason::noPermission()},
        {"failed windows", with([](RestoreReport& r) {
             r.failed = 2;
             r.notes = {"skipped: Mail, app not running"};
         }),
         true, ZeroMoveReason::wouldNotMove(2)},
        {"not running, repeats dropped", with([](RestoreReport& r) {
             r.notes = {"skipped: Mail, app not running", "skipped: Notes, no windows",
                        "skipped: Mail, app not running", "skipped: Maps, app not running"};
             r.unresolved = {someRecord()};
         }),
         true, ZeroMoveReason::notRunning({"Mail", "Maps"})},
        {"running without windows", with([](RestoreReport& r) { r.notes = {"reopened: Notes, no windows"}; }),
         true, ZeroMoveReason::windowsNotOpen()},
        {"window gone",
         with([](RestoreReport& r) { r.notes = {"skipped: Notes \u201cA\u201d, window no longer exists"}; }),
         true, ZeroMoveReason::windowsNotOpen()},
        {"pending full screen",
         with([](RestoreReport& r) { r.notes = {"pending: windows are still leaving full screen"}; }), true,
         ZeroMoveReason::windowsNotOpen()},
        {"unresolved without notes", with([](RestoreReport& r) { r.unresolved = {someRecord()}; }), true,
         ZeroMoveReason::windowsNotOpen()},
        {"left alone", with([](RestoreReport& r) {
             r.notes = {"skipped: Mail, ignored by rule"};
             r.skipped = 2;
         }),
         true, ZeroMoveReason::leftAlone()},
        {"windows not open beats left alone", with([](RestoreReport& r) {
             r.notes = {"skipped: Mail, ignored by rule", "skipped: Notes, no windows"};
         }),
         true, ZeroMoveReason::windowsNotOpen()},
        {"unresolved beats left alone", with([](RestoreReport& r) {
             r.notes = {"skipped: Mail, ignored by rule"};
             r.unresolved = {someRecord()};
         }),
         true, ZeroMoveReason::windowsNotOpen()},
        {"empty report", RestoreReport{}, true, ZeroMoveReason::nothingSaved()},
        {"all already in place", with([](RestoreReport& r) {
             r.restored = 3;
             r.alreadyInPlace = 3;
         }),
         true, ZeroMoveReason::alreadyInPlace()},
    };
    for (const Case& c : cases) EXPECT_EQ(zeroMoveReason(c.report, c.permission), c.expected) << c.name;
}

TEST(OutcomeLines, RestoreLine) {
    RestoreReport moved;
    moved.restored = 4;
    EXPECT_EQ(restoreLine(moved, 6, true), "Put back 4 of 6 windows");
    EXPECT_EQ(restoreLine(moved, std::nullopt, true), "Put back 4 windows");
    moved.restored = 1;
    EXPECT_EQ(restoreLine(moved, std::nullopt, true), "Put back 1 windows");

    RestoreReport inPlace;
    inPlace.restored = 3;
    inPlace.alreadyInPlace = 3;
    EXPECT_EQ(restoreLine(inPlace, 3, true), "Windows already in place");
    EXPECT_EQ(restoreLine(RestoreReport{}, std::nullopt, true), "Nothing to put back");

    // Only a size was refused: reads as putting back nothing, by design of the line.
    RestoreReport sizeOnly;
    sizeOnly.resizeRefused = 1;
    EXPECT_EQ(restoreLine(sizeOnly, std::nullopt, true), "Put back 0 windows");

    RestoreReport failed;
    failed.failed = 2;
    EXPECT_EQ(restoreLine(failed, std::nullopt, true), "Nothing moved: 2 windows wouldn\u2019t move");
    RestoreReport notRunning;
    notRunning.notes = {"skipped: Mail, app not running"};
    EXPECT_EQ(restoreLine(notRunning, std::nullopt, false), "Nothing moved: Accessibility permission is off");
    EXPECT_EQ(restoreLine(notRunning, std::nullopt, true), "Nothing moved: Mail isn\u2019t running");
}

TEST(OutcomeLines, SceneLine) {
    RestoreReport pending;
    pending.unresolved = {someRecord()};
    EXPECT_EQ(sceneLine(pending, "Focus", true), "Applying Focus: waiting for windows to open");
    EXPECT_EQ(sceneLine(pending, "Focus", false), "Focus: nothing moved, Accessibility permission is off");

    RestoreReport failed;
    failed.failed = 1;
    EXPECT_EQ(sceneLine(failed, "Focus", true), "Focus: nothing moved, 1 window wouldn\u2019t move");

    RestoreReport placed;
    placed.restored = 4;
    placed.failed = 1;
    placed.stayedFullScreen = 1;
    EXPECT_EQ(sceneLine(placed, "Focus", true),
              "Applied Focus: 4 windows, 1 didn\u2019t move, 1 window stayed full-screen");

    // Nothing placed but already in place: a reason exists, so the line says so.
    RestoreReport empty;
    EXPECT_EQ(sceneLine(empty, "Focus", true), "Focus: nothing moved, nothing to put back");
}

TEST(OutcomeLines, RetryTallyLine) {
    struct Case {
        int initial, remaining, failed;
        std::int64_t placedBefore;
        std::optional<ZeroMoveReason> first;
        const char* expected;
    };
    const Case cases[] = {
        {3, 1, 0, 0, std::nullopt, "Applied Focus: 2 windows, 1 didn\u2019t appear"},
        {3, 3, 0, 0, ZeroMoveReason::windowsNotOpen(),
         "Focus: nothing moved, the saved windows aren\u2019t open"},
        {3, 3, 0, 0, std::nullopt, "Focus: nothing moved, 3 didn\u2019t appear"},
        {3, 3, 1, 0, ZeroMoveReason::windowsNotOpen(),
         "Focus: nothing moved, 1 didn\u2019t move, 2 didn\u2019t appear"},
        {2, 1, 1, 0, std::nullopt, "Applied Focus: 1 window, 1 didn\u2019t move"},
        {2, 0, 0, 0, std::nullopt, "Applied Focus: 2 windows"},
        {0, 0, 0, 0, std::nullopt, "Focus: nothing moved, the windows didn\u2019t appear"},
        {1, 0, 0, 2, std::nullopt, "Applied Focus: 3 windows"},
    };
    for (const Case& c : cases) {
        SceneRetryTally tally(c.initial);
        tally.remaining = c.remaining;
        tally.failed = c.failed;
        EXPECT_EQ(retryTallyLine(tally, "Focus", c.placedBefore, c.first), c.expected);
    }
}

}  // namespace
}  // namespace ordalux
