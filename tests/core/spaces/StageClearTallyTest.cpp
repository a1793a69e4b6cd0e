#include <gtest/gtest.h>

#include "core/spaces/StageClearTally.h"

namespace ordalux {
namespace {

TEST(StageClearTally, RecordsNotesInOrderAndCountsProblemsOnly) {
    StageClearTally tally;
    EXPECT_EQ(tally.record(FullScreenExitOutcome::minimized, "Safari", "Docs"), std::nullopt);
    EXPECT_EQ(tally.record(FullScreenExitOutcome::gone, "Safari", "Docs"), std::nullopt);
    EXPECT_EQ(tally, StageClearTally{});

    EXPECT_EQ(tally.record(FullScreenExitOutcome::stayedFullScreen, "Safari", "Docs"),
              "stayed full-screen: Safari \u201CDocs\u201D, would not leave full screen");
    EXPECT_EQ(tally.record(FullScreenExitOutcome::minimizeRefused, "Keynote", "Deck"),
              "not minimized: Keynote \u201CDeck\u201D, left full screen but would not minimize");
    EXPECT_EQ(tally.record(FullScreenExitOutcome::stayedFullScreen, "TV", ""),
              "stayed full-screen: TV \u201C\u201D, would not leave full screen");

    EXPECT_EQ(tally.stayedFullScreen(), 2);
    EXPECT_EQ(tally.notMinimized(), 1);
    EXPECT_EQ(tally.notes(),
              (std::vector<std::string>{
                  "stayed full-screen: Safari \u201CDocs\u201D, would not leave full screen",
                  "not minimized: Keynote \u201CDeck\u201D, left full screen but would not minimize",
                  "stayed full-screen: TV \u201C\u201D, would not leave full screen"}));
}

TEST(StageClearTally, MergeAddsCountsAndAppendsNotesAfterTheReportsOwn) {
    RestoreReport report;
    report.restored = 4;
    report.failed = 1;
    report.stayedFullScreen = 1;
    report.notes = {"failed: Mail \u201CInbox\u201D"};

    RestoreReport unchanged = report;
    StageClearTally{}.merge(unchanged);
    EXPECT_EQ(unchanged, report);

    StageClearTally tally;
    tally.record(FullScreenExitOutcome::stayedFullScreen, "Safari", "Docs");
    tally.record(FullScreenExitOutcome::minimizeRefused, "Keynote", "Deck");
    tally.merge(report);

    EXPECT_EQ(report.stayedFullScreen, 2);
    EXPECT_EQ(report.notMinimized, 1);
    EXPECT_EQ(report.notes,
              (std::vector<std::string>{
                  "failed: Mail \u201CInbox\u201D",
                  "stayed full-screen: Safari \u201CDocs\u201D, would not leave full screen",
                  "not minimized: Keynote \u201CDeck\u201D, left full screen but would not minimize"}));
}

TEST(StageClearTally, MergedCountsReachTheAppliedLine) {
    RestoreReport report;
    report.restored = 4;
    report.failed = 1;
    StageClearTally tally;
    tally.record(FullScreenExitOutcome::stayedFullScreen, "Safari", "Docs");
    tally.merge(report);
    EXPECT_EQ(report.appliedLine("Focus"),
              "Applied Focus: 4 windows, 1 didn\u2019t move, 1 window stayed full-screen");
}

TEST(StageClearPolicy, ActionForEachWindowState) {
    EXPECT_EQ(StageClearPolicy::action(true, true), StageClearAction::skipAlreadyMinimized);
    EXPECT_EQ(StageClearPolicy::action(true, false), StageClearAction::skipAlreadyMinimized);
    EXPECT_EQ(StageClearPolicy::action(false, true), StageClearAction::exitFullScreenThenMinimize);
    EXPECT_EQ(StageClearPolicy::action(false, false), StageClearAction::minimize);
}

}  // namespace
}  // namespace ordalux
