#include "app/onboarding/OnboardingArt.h"

#include <gtest/gtest.h>

namespace ordalux {
namespace {

using namespace OnboardingArt;

TEST(OnboardingArtTest, TheStagingLoopClearsTheClutterIntoTheDockAndRaisesTheScene) {
    struct Row {
        StagingPhase phase;
        Curve curve;
        bool fired;
        double clutterOpacity;
        double sceneOpacity;
    };
    const Row rows[] = {
        {StagingPhase::cluttered, easeOut(0.35), false, 1, 0},
        {StagingPhase::triggered, spring(0.45, 0.8), true, 1, 0},
        {StagingPhase::cleared, spring(0.55, 1.0), true, 0, 0},
        {StagingPhase::staged, spring(0.7, 0.85), true, 0, 1},
        {StagingPhase::hold, linear(1.4), true, 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.phase));
        EXPECT_EQ(stagingPhaseCurve(r.phase), r.curve);
        EXPECT_EQ(chipFired(r.phase), r.fired);
        for (int i = 0; i < windowCount; ++i) {
            EXPECT_EQ(clutterWindow(i, r.phase).opacity, r.clutterOpacity);
            EXPECT_EQ(sceneWindow(i, r.phase).opacity, r.sceneOpacity);
        }
    }
    // A cleared window shrinks to 8 % with its centre on the middle of the Dock.
    const auto gone = clutterWindow(1, StagingPhase::cleared);
    EXPECT_EQ(gone.frame, (Box{120, 58, 130, 86}));
    EXPECT_EQ(gone.scale, 0.08);
    EXPECT_EQ(gone.frame.midX() + gone.dx, 170);
    EXPECT_EQ(gone.frame.midY() + gone.dy, 186);
    // A hidden scene window waits 40 below at 60 %.
    const auto waiting = sceneWindow(0, StagingPhase::triggered);
    EXPECT_EQ(waiting.frame, (Box{14, 20, 176, 148}));
    EXPECT_EQ(waiting.scale, 0.6);
    EXPECT_EQ(waiting.dy, 40);
    EXPECT_TRUE(waiting.isScene);
    // Their own springs, staggered.
    EXPECT_EQ(clutterCurve(2), spring(0.5, 1.0, 0.12));
    EXPECT_EQ(sceneCurve(2), spring(0.6, 0.82, 0.18));
}

TEST(OnboardingArtTest, TheSnapBackLoopHeapsTheWindowsAndSnapsThemBackOneAfterAnother) {
    struct Row {
        SnapBackPhase phase;
        Curve curve;
        bool dimmed;
        std::string label;
        bool sceneStyle;
        double window2Rotation;
    };
    const Row rows[] = {
        {SnapBackPhase::arranged, easeOut(0.3), false, "Docked", false, 0},
        {SnapBackPhase::unplugged, easeInOut(0.45), true, "Undocked", false, 0},
        {SnapBackPhase::heap, spring(0.55, 0.9), true, "Undocked", false, -2},
        {SnapBackPhase::replugged, easeOut(0.35), false, "Docked", true, 0},
        {SnapBackPhase::hold, linear(1.3), false, "Docked", true, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(snapBackPhaseCurve(r.phase), r.curve);
        EXPECT_EQ(displayDimmed(r.phase), r.dimmed);
        EXPECT_EQ(statusLabel(r.phase).text, r.label);
        EXPECT_EQ(statusLabel(r.phase).accent, !r.dimmed);
        EXPECT_EQ(snapBackWindow(0, r.phase).isScene, r.sceneStyle);
        EXPECT_EQ(snapBackWindow(2, r.phase).rotation, r.window2Rotation);
    }
    EXPECT_EQ(statusLabel(SnapBackPhase::heap).symbol, "cable.connector.slash");
    EXPECT_EQ(snapBackWindow(0, SnapBackPhase::heap).rotation, -4);
    EXPECT_EQ(snapBackWindow(1, SnapBackPhase::heap).rotation, 3);
    EXPECT_EQ(snapBackWindow(1, SnapBackPhase::heap).frame, (Box{90, 40, 156, 148}));
    EXPECT_EQ(snapBackWindow(1, SnapBackPhase::hold).frame, (Box{170, 20, 156, 148}));
    // Falling together and firmly; coming back staggered and lively.
    EXPECT_EQ(snapBackWindowCurve(2, SnapBackPhase::heap), spring(0.55, 0.95));
    EXPECT_EQ(snapBackWindowCurve(2, SnapBackPhase::replugged), spring(0.55, 0.72, 0.14));
}

TEST(OnboardingArtTest, TheBadgeBurstsOnEveryGrantWhileShownAndNotUnderReducedMotion) {
    // Shown already granted: no burst.
    EXPECT_EQ(badgeLook(true, 0, false), (BadgeLook{0.18, 1.06, 0, 1, "checkmark.shield.fill", false}));
    EXPECT_EQ(badgeLook(false, 0, false), (BadgeLook{0.10, 1.0, 1, 1, "lock.shield", false}));
    // false → true → false → true: two bursts; the ring stays hidden after the first.
    int burst = 0;
    burst = nextBurst(burst, false, true);
    EXPECT_EQ(badgeLook(true, burst, false), (BadgeLook{0.18, 1.06, 0, 1.9, "checkmark.shield.fill", true}));
    burst = nextBurst(burst, true, false);
    EXPECT_EQ(badgeLook(false, burst, false), (BadgeLook{0.10, 1.0, 0, 1.9, "lock.shield", true}));
    burst = nextBurst(burst, false, true);
    EXPECT_EQ(burst, 2);
    EXPECT_EQ(badgeLook(true, burst, true), (BadgeLook{0.18, 1.06, 0, 1, "checkmark.shield.fill", false}));
}

TEST(OnboardingArtTest, TwelveSparksFlyOutOnAnEllipse) {
    struct Row {
        int i;
        bool out;
        Spark spark;
    };
    const Row rows[] = {
        {0, false, {0, 9, true, 30, 0, 1}},
        {0, true, {0, 9, true, 66, 0, 0}},
        {3, true, {90, 6, true, 0, 58, 0}},
        {6, false, {180, 9, true, -30, 0, 1}},
        {1, false, {30, 6, false, 30 * 0.8660254037844387, 13, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.i);
        const Spark s = spark(r.i, r.out);
        EXPECT_EQ(s.angle, r.spark.angle);
        EXPECT_EQ(s.length, r.spark.length);
        EXPECT_EQ(s.dim, r.spark.dim);
        EXPECT_NEAR(s.dx, r.spark.dx, 1e-9);
        EXPECT_NEAR(s.dy, r.spark.dy, 1e-9);
        EXPECT_EQ(s.opacity, r.spark.opacity);
    }
}

TEST(OnboardingArtTest, TheSplashEntersByMovingOrUnderReducedMotionOnlyByFading) {
    EXPECT_EQ(splashLook(false, false, false), (SplashLook{0, 0.6, 0, 0.82, 14, 0, 8}));
    EXPECT_EQ(splashLook(false, false, true), (SplashLook{0, 0.6, 0, 1, 0, 0, 0}));
    EXPECT_EQ(splashLook(true, true, false), (SplashLook{1, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(splashIconCurve(false), spring(0.8, 0.75));
    EXPECT_EQ(splashTextCurve(false), spring(0.6, 1.0, 0.35));
    EXPECT_EQ(splashTextCurve(true), easeOut(0.3));
}

}  // namespace
}  // namespace ordalux
