#include <gtest/gtest.h>

#include <cmath>

#include "core/windows/GlideCurve.h"

namespace ordalux {
namespace {

TEST(GlideCurve, ProgressEnds) {
    EXPECT_DOUBLE_EQ(GlideCurve::progress(0, 0.32), 0.0);
    EXPECT_DOUBLE_EQ(GlideCurve::progress(0.32, 0.32), 1.0);
    EXPECT_DOUBLE_EQ(GlideCurve::progress(5, 0.32), 1.0);
    EXPECT_DOUBLE_EQ(GlideCurve::progress(-1, 0.32), 0.0);
    EXPECT_DOUBLE_EQ(GlideCurve::progress(0.1, 0), 1.0);
    EXPECT_DOUBLE_EQ(GlideCurve::progress(0.1, -1), 1.0);
}

TEST(GlideCurve, ProgressRisesMonotonicallyAndIsFastestEarly) {
    double previous = -1;
    double fastest = 0;
    int fastestStep = -1;
    for (int i = 0; i <= 64; ++i) {
        const double p = GlideCurve::progress(0.32 * i / 64, 0.32);
        EXPECT_GT(p, previous) << i;
        if (i > 0 && p - previous > fastest) {
            fastest = p - previous;
            fastestStep = i;
        }
        previous = p;
    }
    // Fastest around t = 1/8 (step 8 of 64).
    EXPECT_NEAR(fastestStep, 8, 1);
    EXPECT_NEAR(GlideCurve::progress(0.16, 0.32), (1 - 5 * std::exp(-4.0)) / GlideCurve::normalizer, 1e-15);
}

TEST(GlideCurve, Lerp) {
    const Rect a = Rect::make(0, 100, 400, 300);
    const Rect b = Rect::make(200, -100, 800, 600);
    EXPECT_EQ(GlideCurve::lerp(a, b, 0), a);
    EXPECT_EQ(GlideCurve::lerp(a, b, 1), b);
    EXPECT_EQ(GlideCurve::lerp(a, b, 0.5), Rect::make(100, 0, 600, 450));
}

}  // namespace
}  // namespace ordalux
