#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/spaces/FullScreenTrackers.h"
#include "core/spaces/OffSpaceFullScreen.h"

namespace ordalux {
namespace {

const Rect fullFrame = Rect::make(0, 0, 1512, 982);
const Rect smallFrame = Rect::make(100, 80, 900, 600);

WindowSample fs(Rect frame = fullFrame) { return {true, false, frame}; }
WindowSample windowed(Rect frame) { return {false, false, frame}; }
WindowSample minimizedSample(Rect frame = smallFrame) { return {false, true, frame}; }

using ExitStep = FullScreenExitTracker::Step;
using ReentryStep = FullScreenReentryTracker::Step;

struct ExitPoll {
    double elapsed;
    std::optional<WindowSample> sample;
    ExitStep expected;
};

struct ExitTimeline {
    std::string name;
    std::optional<Rect> fullScreenFrame;
    std::vector<ExitPoll> polls;
};

void PrintTo(const ExitTimeline& c, std::ostream* os) {
    *os << "leaving full screen, \"" << c.name << "\", over " << c.polls.size() << " polls";
}

std::vector<ExitPoll> repeat(double from, double to, const WindowSample& sample, ExitStep expected) {
    std::vector<ExitPoll> polls;
    for (double t = from; t <= to + 1e-9; t += 0.25) polls.push_back({t, sample, expected});
    return polls;
}

template <class... Parts>
std::vector<ExitPoll> concat(Parts... parts) {
    std::vector<ExitPoll> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

class FullScreenExitTimeline : public ::testing::TestWithParam<ExitTimeline> {};

TEST_P(FullScreenExitTimeline, StepsPollByPoll) {
    const ExitTimeline& timeline = GetParam();
    FullScreenExitTracker tracker(timeline.fullScreenFrame);
    for (const ExitPoll& poll : timeline.polls) {
        const ExitStep step = tracker.step(poll.sample, seconds(poll.elapsed));
        EXPECT_EQ(toString(step), toString(poll.expected)) << "at " << poll.elapsed << " s";
        EXPECT_EQ(step, poll.expected) << "at " << poll.elapsed << " s";
    }
}

// A frame that keeps moving by more than a point at every poll.
std::vector<ExitPoll> moving(double from, double to, bool fullScreen, ExitStep expected) {
    std::vector<ExitPoll> polls;
    int i = 0;
    for (double t = from; t <= to + 1e-9; t += 0.25, ++i) {
        polls.push_back({t, WindowSample{fullScreen, false, smallFrame.offsetBy(2.0 * i, 0)}, expected});
    }
    return polls;
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, FullScreenExitTimeline,
    ::testing::Values(
        ExitTimeline{"LeavesAtOnceWithNewFrame",
                     fullFrame,
                     {{0.25, windowed(smallFrame), ExitStep::wait()},
                      {0.5, windowed(smallFrame), ExitStep::minimize()},
                      {0.75, windowed(smallFrame), ExitStep::wait()},
                      {1.0, minimizedSample(), ExitStep::finished(FullScreenExitOutcome::minimized)}}},
        // Held still within a point counts as still.
        ExitTimeline{"StillWithinOnePoint",
                     fullFrame,
                     {{0.25, windowed(smallFrame), ExitStep::wait()},
                      {0.5, windowed(smallFrame.offsetBy(1, -1)), ExitStep::minimize()}}},
        ExitTimeline{"MovedMoreThanOnePointIsNotStill",
                     fullFrame,
                     {{0.25, windowed(smallFrame), ExitStep::wait()},
                      {0.5, windowed(smallFrame.offsetBy(1.5, 0)), ExitStep::wait()},
                      {0.75, windowed(smallFrame.offsetBy(1.5, 0)), ExitStep::minimize()}}},
        ExitTimeline{"KeepsFullScreenFrameUntilGrace", fullFrame,
                     concat(repeat(0.25, 1.25, windowed(fullFrame), ExitStep::wait()),
                            std::vector<ExitPoll>{{1.5, windowed(fullFrame), ExitStep::minimize()},
                                                  {1.75, windowed(fullFrame), ExitStep::wait()}})},
        ExitTimeline{"KeepsFullScreenFrameWithinOnePoint",
                     fullFrame,
                     {{0.25, windowed(fullFrame.offsetBy(0, 1)), ExitStep::wait()},
                      {0.5, windowed(fullFrame.offsetBy(0, 1)), ExitStep::wait()},
                      {1.5, windowed(fullFrame.offsetBy(0, 1)), ExitStep::minimize()}}},
        ExitTimeline{"FrameKeepsChangingLeftFullScreen", fullFrame,
                     concat(moving(0.25, 2.75, false, ExitStep::wait()),
                            moving(3.0, 3.0, false, ExitStep::minimize()))},
        ExitTimeline{"StaysFullScreen", fullFrame,
                     concat(repeat(0.25, 2.75, fs(), ExitStep::wait()),
                            std::vector<ExitPoll>{
                                {3.0, fs(), ExitStep::finished(FullScreenExitOutcome::stayedFullScreen)}})},
        // The minimize asked at 0.5 s never takes effect: refused at the first poll 1.5 s later.
        ExitTimeline{
            "MinimizeNeverTakes", fullFrame,
            concat(std::vector<ExitPoll>{{0.25, windowed(smallFrame), ExitStep::wait()},
                                         {0.5, windowed(smallFrame), ExitStep::minimize()}},
                   repeat(0.75, 1.75, windowed(smallFrame), ExitStep::wait()),
                   std::vector<ExitPoll>{{2.0, windowed(smallFrame),
                                          ExitStep::finished(FullScreenExitOutcome::minimizeRefused)}})},
        // Asked at the timeout because the frame never held still, refused 1.5 s later.
        ExitTimeline{
            "MinimizeAskedAtTimeoutThenRefused", fullFrame,
            concat(moving(2.75, 2.75, false, ExitStep::wait()),
                   std::vector<ExitPoll>{{3.0, windowed(fullFrame), ExitStep::minimize()},
                                         {4.25, windowed(fullFrame), ExitStep::wait()},
                                         {4.5, windowed(fullFrame),
                                          ExitStep::finished(FullScreenExitOutcome::minimizeRefused)}})},
        ExitTimeline{"AlreadyMinimized",
                     fullFrame,
                     {{0.25, minimizedSample(), ExitStep::finished(FullScreenExitOutcome::minimized)}}},
        ExitTimeline{
            "GoneAtOnce", fullFrame, {{0.25, std::nullopt, ExitStep::finished(FullScreenExitOutcome::gone)}}},
        ExitTimeline{"GoneAfterMinimizeAsked",
                     fullFrame,
                     {{0.25, windowed(smallFrame), ExitStep::wait()},
                      {0.5, windowed(smallFrame), ExitStep::minimize()},
                      {0.75, std::nullopt, ExitStep::finished(FullScreenExitOutcome::gone)}}},
        // Without the full-screen frame any still, windowed frame is minimized, even one
        // that covers the whole display.
        ExitTimeline{"NoFullScreenFrame",
                     std::nullopt,
                     {{0.25, windowed(fullFrame), ExitStep::wait()},
                      {0.5, windowed(fullFrame), ExitStep::minimize()}}},
        // A still frame while in full screen is not a reason to minimize.
        ExitTimeline{"StillButFullScreen",
                     std::nullopt,
                     {{0.25, fs(), ExitStep::wait()}, {0.5, fs(), ExitStep::wait()}}},
        // An undefined frame never counts as holding still.
        ExitTimeline{"UndefinedFramesNeverStill",
                     std::nullopt,
                     {{0.25, windowed(Rect::make(std::nan(""), 0, 10, 10)), ExitStep::wait()},
                      {0.5, windowed(Rect::make(std::nan(""), 0, 10, 10)), ExitStep::wait()}}}),
    [](const auto& info) { return info.param.name; });

struct ReentryPoll {
    double elapsed;
    std::optional<WindowSample> sample;
    ReentryStep expected;
};

struct ReentryTimeline {
    std::string name;
    std::vector<ReentryPoll> polls;
};

void PrintTo(const ReentryTimeline& c, std::ostream* os) {
    *os << "going back to full screen, \"" << c.name << "\", over " << c.polls.size() << " polls";
}

class FullScreenReentryTimeline : public ::testing::TestWithParam<ReentryTimeline> {};

TEST_P(FullScreenReentryTimeline, StepsPollByPoll) {
    FullScreenReentryTracker tracker;
    for (const ReentryPoll& poll : GetParam().polls) {
        const ReentryStep step = tracker.step(poll.sample, seconds(poll.elapsed));
        EXPECT_EQ(toString(step), toString(poll.expected)) << "at " << poll.elapsed << " s";
    }
}

std::vector<ReentryPoll> repeatReentry(double from, double to, const WindowSample& sample,
                                       ReentryStep expected) {
    std::vector<ReentryPoll> polls;
    for (double t = from; t <= to + 1e-9; t += 0.25) polls.push_back({t, sample, expected});
    return polls;
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, FullScreenReentryTimeline,
    ::testing::Values(
        ReentryTimeline{"StillOverTwoPollsThenFullScreen",
                        {{0.25, windowed(smallFrame), ReentryStep::wait()},
                         {0.5, windowed(smallFrame), ReentryStep::enterFullScreen()},
                         {0.75, windowed(smallFrame), ReentryStep::wait()},
                         {1.0, fs(), ReentryStep::finished(true)}}},
        ReentryTimeline{"MinimizedThroughout",
                        [] {
                            auto polls = repeatReentry(0.25, 3.75, minimizedSample(), ReentryStep::wait());
                            polls.push_back({4.0, minimizedSample(), ReentryStep::finished(false)});
                            return polls;
                        }()},
        // Un-minimizing forgets the frame seen before: two still polls are needed afterwards.
        ReentryTimeline{"MinimizedBetweenStillFrames",
                        {{0.25, windowed(smallFrame), ReentryStep::wait()},
                         {0.5, minimizedSample(smallFrame), ReentryStep::wait()},
                         {0.75, windowed(smallFrame), ReentryStep::wait()},
                         {1.0, windowed(smallFrame), ReentryStep::enterFullScreen()}}},
        // The timeout counts from the start of polling, not from the request.
        ReentryTimeline{"AskedLate",
                        {{3.25, windowed(smallFrame), ReentryStep::wait()},
                         {3.5, windowed(smallFrame.offsetBy(5, 0)), ReentryStep::wait()},
                         {3.75, windowed(smallFrame.offsetBy(5, 0)), ReentryStep::enterFullScreen()},
                         {4.0, windowed(smallFrame.offsetBy(5, 0)), ReentryStep::finished(false)}}},
        // Asked once only, even if the frame holds still again.
        ReentryTimeline{"AskedOnce",
                        {{0.25, windowed(smallFrame), ReentryStep::wait()},
                         {0.5, windowed(smallFrame), ReentryStep::enterFullScreen()},
                         {0.75, windowed(smallFrame), ReentryStep::wait()},
                         {1.0, windowed(smallFrame), ReentryStep::wait()}}},
        ReentryTimeline{"AlreadyFullScreen", {{0.25, fs(), ReentryStep::finished(true)}}},
        ReentryTimeline{"Gone",
                        {{0.25, windowed(smallFrame), ReentryStep::wait()},
                         {0.5, std::nullopt, ReentryStep::finished(false)}}},
        // The request at the deadline poll itself is still made; the same poll ends it.
        ReentryTimeline{"StillAtDeadline",
                        {{3.75, windowed(smallFrame), ReentryStep::wait()},
                         {4.0, windowed(smallFrame), ReentryStep::enterFullScreen()}}}),
    [](const auto& info) { return info.param.name; });

TEST(FullScreenExitOutcome, RawValuesAreTheCaseNames) {
    for (auto [raw, outcome] : std::vector<std::pair<std::string, FullScreenExitOutcome>>{
             {"minimized", FullScreenExitOutcome::minimized},
             {"stayedFullScreen", FullScreenExitOutcome::stayedFullScreen},
             {"minimizeRefused", FullScreenExitOutcome::minimizeRefused},
             {"gone", FullScreenExitOutcome::gone}}) {
        EXPECT_EQ(toString(outcome), raw);
        EXPECT_EQ(fullScreenExitOutcomeFromString(raw), outcome);
    }
    EXPECT_EQ(fullScreenExitOutcomeFromString("Minimized"), std::nullopt);
    EXPECT_EQ(fullScreenExitOutcomeFromString("stayed_full_screen"), std::nullopt);
    EXPECT_EQ(fullScreenExitOutcomeFromString(""), std::nullopt);
}

struct CandidateCase {
    std::string name;
    Rect bounds;
    std::int64_t layer;
    bool isOnScreen;
    bool expected;
};

void PrintTo(const CandidateCase& c, std::ostream* os) {
    *os << "window-list entry \"" << c.name << "\" " << (c.expected ? "is" : "is not")
        << " a full-screen window on another Space";
}

class OffSpaceCandidate : public ::testing::TestWithParam<CandidateCase> {};

// Two displays side by side; the second one is taller and starts lower.
const std::vector<Rect> displays{Rect::make(0, 0, 1512, 982), Rect::make(1512, -200, 2560, 1440)};

TEST_P(OffSpaceCandidate, Decides) {
    const CandidateCase& c = GetParam();
    EXPECT_EQ(OffSpaceFullScreen::isCandidate(c.bounds, c.layer, c.isOnScreen, displays), c.expected);
}

const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Boundaries, OffSpaceCandidate,
    ::testing::Values(
        CandidateCase{"CoversDisplay", Rect::make(0, 0, 1512, 982), 0, false, true},
        CandidateCase{"OnScreenNever", Rect::make(0, 0, 1512, 982), 0, true, false},
        CandidateCase{"OtherLayer", Rect::make(0, 0, 1512, 982), 3, false, false},
        CandidateCase{"OnePointAboveTop", Rect::make(0, -1, 1512, 983), 0, false, true},
        CandidateCase{"OneAndAHalfAboveTop", Rect::make(0, -1.5, 1512, 983.5), 0, false, false},
        CandidateCase{"EightyBelowTop", Rect::make(0, 80, 1512, 902), 0, false, true},
        CandidateCase{"EightyAndAHalfBelowTop", Rect::make(0, 80.5, 1512, 901.5), 0, false, false},
        CandidateCase{"LeftEdgeOnePointOff", Rect::make(1, 0, 1512, 982), 0, false, true},
        CandidateCase{"LeftEdgeTwoPointsOff", Rect::make(2, 0, 1512, 982), 0, false, false},
        CandidateCase{"WidthOnePointShort", Rect::make(0, 0, 1511, 982), 0, false, true},
        CandidateCase{"WidthTwoPointsShort", Rect::make(0, 0, 1510, 982), 0, false, false},
        CandidateCase{"BottomOnePointShort", Rect::make(0, 0, 1512, 981), 0, false, true},
        CandidateCase{"BottomTwoPointsShort", Rect::make(0, 0, 1512, 980), 0, false, false},
        CandidateCase{"SecondDisplayWithMenuBarGap", Rect::make(1512, -175, 2560, 1415), 0, false, true},
        CandidateCase{"SpansBothDisplays", Rect::make(0, 0, 4072, 982), 0, false, false},
        CandidateCase{"UndefinedTop", Rect::make(0, nan, 1512, 982), 0, false, false},
        CandidateCase{"UndefinedWidth", Rect::make(0, 0, nan, 982), 0, false, false},
        CandidateCase{"UndefinedHeight", Rect::make(0, 0, 1512, nan), 0, false, false},
        CandidateCase{"NegativeSizeStandardised", Rect::make(1512, 982, -1512, -982), 0, false, true}),
    [](const auto& info) { return info.param.name; });

TEST(OffSpaceCandidate, NoDisplaysNoCandidate) {
    EXPECT_FALSE(OffSpaceFullScreen::isCandidate(Rect::make(0, 0, 1512, 982), 0, false, {}));
}

}  // namespace
}  // namespace ordalux
