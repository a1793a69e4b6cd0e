#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/model/RestoreReport.h"

namespace ordalux {
namespace {

WindowRecord record(const std::string& title) {
    WindowRecord r;
    r.appName = "TextEdit";
    r.bundleID = "com.apple.TextEdit";
    r.title = title;
    r.frame = Rect::make(0, 25, 800, 600);
    return r;
}

struct ReportCase {
    const char* name;
    RestoreReport report;
    ScenePlacementOutcome outcome;
    std::string summary;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name << ": " << toString(c.outcome) << ", \"" << c.summary << "\"";
}

RestoreReport make(int restored, int resizeRefused, int failed, int skipped, int unresolved = 0,
                   double duration = 0) {
    RestoreReport r;
    r.restored = restored;
    r.resizeRefused = resizeRefused;
    r.failed = failed;
    r.skipped = skipped;
    for (int i = 0; i < unresolved; ++i) r.unresolved.push_back(record(std::to_string(i)));
    r.duration = duration;
    return r;
}

RestoreReport withStage(RestoreReport r, int stayedFullScreen, int notMinimized) {
    r.stayedFullScreen = stayedFullScreen;
    r.notMinimized = notMinimized;
    return r;
}

class RestoreReportOutcome : public ::testing::TestWithParam<ReportCase> {};

TEST_P(RestoreReportOutcome, ClassifiesAndSummarises) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(c.report.sceneOutcome(), c.outcome) << c.name;
    EXPECT_EQ(c.report.summary(), c.summary) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, RestoreReportOutcome,
    ::testing::Values(ReportCase{"fresh", RestoreReport{}, ScenePlacementOutcome::noOp,
                                 "0/0 restored, 0 failed, 0 skipped, 0.00s"},
                      ReportCase{"resize refused and skipped", make(3, 1, 0, 2, 0, 0.4),
                                 ScenePlacementOutcome::completed,
                                 "3/6 restored, 1 resize refused, 0 failed, 2 skipped, 0.40s"},
                      ReportCase{"stage clearing problems", withStage(make(3, 1, 0, 2, 0, 0.4), 1, 2),
                                 ScenePlacementOutcome::completed,
                                 "3/6 restored, 1 resize refused, 0 failed, 2 skipped, 1 stayed full-screen, "
                                 "2 not minimized, 0.40s"},
                      ReportCase{"placed with one unresolved", make(2, 0, 0, 0, 1),
                                 ScenePlacementOutcome::partial, "2/2 restored, 0 failed, 0 skipped, 0.00s"},
                      ReportCase{"placed with one failed", make(2, 0, 1, 0, 0, 1.006),
                                 ScenePlacementOutcome::partial, "2/3 restored, 1 failed, 0 skipped, 1.01s"},
                      ReportCase{"only a refused resize", make(0, 1, 0, 0), ScenePlacementOutcome::completed,
                                 "0/1 restored, 1 resize refused, 0 failed, 0 skipped, 0.00s"},
                      ReportCase{"nothing placed, one unresolved", make(0, 0, 0, 0, 1),
                                 ScenePlacementOutcome::pending, "0/0 restored, 0 failed, 0 skipped, 0.00s"},
                      ReportCase{"nothing placed, two failed", make(0, 0, 2, 0),
                                 ScenePlacementOutcome::failed, "0/2 restored, 2 failed, 0 skipped, 0.00s"}));

TEST(RestoreReportTest, AppliedLineNamesEveryProblemAndAlwaysSaysWindows) {
    RestoreReport one = make(1, 0, 0, 0);
    EXPECT_EQ(one.appliedLine("Focus"), "Applied Focus: 1 windows");

    RestoreReport mixed = withStage(make(4, 0, 1, 0), 1, 0);
    EXPECT_EQ(mixed.appliedLine("Focus"),
              "Applied Focus: 4 windows, 1 didn’t move, 1 window stayed full-screen");

    RestoreReport all = withStage(make(2, 3, 2, 5), 2, 1);
    EXPECT_EQ(all.appliedLine("Deep Work"),
              "Applied Deep Work: 5 windows, 2 didn’t move, 3 wouldn’t resize, 2 windows stayed full-screen, "
              "1 window wouldn’t minimize");
}

TEST(RestoreReportTest, MetricExistsOnlyWhenSomethingWasRestored) {
    RestoreReport nothing = make(0, 2, 3, 4);
    nothing.alreadyInPlace = 0;
    EXPECT_FALSE(RestoreMetric::from(nothing).has_value());

    RestoreReport five = make(5, 0, 0, 1);
    five.alreadyInPlace = 2;
    EXPECT_EQ(RestoreMetric::from(five), (RestoreMetric{5, 3, 1, 0}));
    EXPECT_EQ(five.moved(), 3);
}

TEST(RestoreReportTest, RetryOnlyWhileRecordsRemainUnresolved) {
    EXPECT_FALSE(RetryGate::shouldRetry(make(0, 0, 3, 0)));
    EXPECT_TRUE(RetryGate::shouldRetry(make(2, 0, 0, 0, 1)));
}

TEST(RestoreReportTest, OutcomeRawTexts) {
    for (auto [outcome, raw] : {std::pair{ScenePlacementOutcome::completed, "completed"},
                                std::pair{ScenePlacementOutcome::partial, "partial"},
                                std::pair{ScenePlacementOutcome::pending, "pending"},
                                std::pair{ScenePlacementOutcome::failed, "failed"},
                                std::pair{ScenePlacementOutcome::noOp, "no_op"}}) {
        EXPECT_EQ(toString(outcome), raw);
        EXPECT_EQ(scenePlacementOutcomeFromString(raw), outcome);
    }
    EXPECT_FALSE(scenePlacementOutcomeFromString("noOp").has_value());
    EXPECT_FALSE(scenePlacementOutcomeFromString("Completed").has_value());
}

}  // namespace
}  // namespace ordalux
