#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/windows/CoordSpace.h"
#include "core/windows/PlacementCheck.h"

namespace ordalux {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(PlacementCheck, OutcomeTable) {
    const Rect target = Rect::make(100, 200, 800, 600);
    struct Case {
        const char* name;
        Rect actual;
        bool resized;
        PlacementOutcome expected;
    };
    const Case cases[] = {
        {"exact", target, true, PlacementOutcome::landed},
        {"x 5 off", Rect::make(105, 200, 800, 600), false, PlacementOutcome::landed},
        {"x -5 off", Rect::make(95, 200, 800, 600), false, PlacementOutcome::landed},
        {"x 5.5 off", Rect::make(105.5, 200, 800, 600), false, PlacementOutcome::missed},
        {"y 5.5 off", Rect::make(100, 194.5, 800, 600), false, PlacementOutcome::missed},
        {"size ignored when not resized", Rect::make(100, 200, 300, 300), false, PlacementOutcome::landed},
        {"width 6 off", Rect::make(100, 200, 806, 600), true, PlacementOutcome::sizeRefused},
        {"height 6 off", Rect::make(100, 200, 800, 594), true, PlacementOutcome::sizeRefused},
        {"size within 5", Rect::make(103, 197, 805, 595), true, PlacementOutcome::landed},
        {"position and size off", Rect::make(300, 200, 300, 300), true, PlacementOutcome::missed},
        {"NaN x", Rect::make(nan, 200, 800, 600), false, PlacementOutcome::missed},
        {"NaN y", Rect::make(100, nan, 800, 600), true, PlacementOutcome::missed},
        {"NaN width, size not asked", Rect::make(100, 200, nan, 600), false, PlacementOutcome::missed},
        {"NaN height, size asked", Rect::make(100, 200, 800, nan), true, PlacementOutcome::missed},
        {"infinite x", Rect::make(inf, 200, 800, 600), false, PlacementOutcome::missed},
        {"infinite width", Rect::make(100, 200, inf, 600), true, PlacementOutcome::missed},
    };
    for (const Case& c : cases) {
        const PlacementOutcome got =
            PlacementCheck::outcome(target, c.actual, c.resized, PlacementCheck::tolerance);
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(PlacementCheck::landed(target, c.actual, c.resized, PlacementCheck::tolerance),
                  c.expected == PlacementOutcome::landed)
            << c.name;
    }
}

TEST(PlacementCheck, RawValues) {
    for (PlacementOutcome o :
         {PlacementOutcome::landed, PlacementOutcome::sizeRefused, PlacementOutcome::missed}) {
        EXPECT_EQ(placementOutcomeFromString(toString(o)), o);
    }
    EXPECT_EQ(toString(PlacementOutcome::sizeRefused), "sizeRefused");
    EXPECT_FALSE(placementOutcomeFromString("Landed").has_value());
    EXPECT_FALSE(placementOutcomeFromString("").has_value());
}

TEST(CoordSpace, FlipIsItsOwnInverse) {
    const Rect flipped = CoordSpace::flip(Rect::make(100, 50, 800, 600), 900);
    EXPECT_EQ(flipped, Rect::make(100, 250, 800, 600));
    EXPECT_EQ(CoordSpace::flip(flipped, 900), Rect::make(100, 50, 800, 600));
    // A display above the primary one ends up at a negative y.
    EXPECT_EQ(CoordSpace::flip(Rect::make(0, 1080, 1920, 1200), 1080), Rect::make(0, -1200, 1920, 1200));
}

TEST(CoordSpace, PrimaryHeight) {
    EXPECT_EQ(CoordSpace::primaryHeight({Rect::make(1440, 0, 1920, 1080), Rect::make(0, 0, 1440, 900)}), 900);
    EXPECT_EQ(CoordSpace::primaryHeight({Rect::make(-1920, 0, 1920, 1080)}), 1080);
    EXPECT_EQ(CoordSpace::primaryHeight({Rect::make(10, 10, 100, 300), Rect::make(5, 5, 100, 400)}), 300);
    EXPECT_EQ(CoordSpace::primaryHeight({}), 0);
}

}  // namespace
}  // namespace ordalux
