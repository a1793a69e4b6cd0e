#include <gtest/gtest.h>

#include <cmath>

#include "core/base/Geometry.h"

using namespace ordalux;

TEST(Rect, StandardizedTurnsNegativeSizesAroundAndKeepsPositiveOnesExactly) {
    EXPECT_EQ(Rect::make(10, 20, -4, -6).standardized(), Rect::make(6, 14, 4, 6));
    const Rect r = Rect::make(0.7, 0, 0.3, 1);
    EXPECT_EQ(r.standardized().size.width, 0.3);  // not 0.7 + 0.3 - 0.7
    EXPECT_EQ(Rect::make(10, 20, -4, 6).maxX(), 10);
}

TEST(Rect, IntersectionIsNothingWhenOnlyTouching) {
    EXPECT_FALSE(Rect::make(0, 0, 10, 10).intersection(Rect::make(10, 0, 5, 5)).has_value());
    EXPECT_EQ(Rect::make(0, 0, 10, 10).intersection(Rect::make(5, 5, 10, 10)), Rect::make(5, 5, 5, 5));
    EXPECT_FALSE(Rect::make(0, 0, NAN, 10).intersects(Rect::make(0, 0, 5, 5)));
    EXPECT_TRUE(Rect::make(0, 0, 10, 10).contains({0, 0}));
    EXPECT_FALSE(Rect::make(0, 0, 10, 10).contains({10, 5}));
}
