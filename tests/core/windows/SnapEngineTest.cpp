#include "core/windows/SnapEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/windows/LiveSnapGate.h"
#include "core/windows/RubberBand.h"

namespace ordalux {
namespace {

// A laptop's visible area below a 25-point menu bar.
const Rect visible = Rect::make(0, 25, 1440, 875);

TEST(LiveSnapGate, DragOrClick) {
    struct Case {
        const char* name;
        std::optional<Point> down;
        Point up;
        bool drag;
    };
    const Case cases[] = {
        {"same spot", Point{100, 100}, {100, 100}, false},
        {"3 pt apart", Point{100, 100}, {103, 100}, false},
        {"exactly 4 pt apart is a click", Point{100, 100}, {100, 96}, false},
        {"4.1 pt apart", Point{100, 100}, {104.1, 100}, true},
        {"diagonal 3 by 3", Point{100, 100}, {103, 103}, true},
        {"release without a recorded press", std::nullopt, {100, 100}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(LiveSnapGate::isDrag(c.down, c.up), c.drag) << c.name;
}

TEST(SnapEngine, SnapTable) {
    struct Case {
        const char* name;
        Rect r;
        Point expected;
    };
    const Case cases[] = {
        {"left edge 10 pt in goes to the edge", Rect::make(10, 300, 600, 400), {0, 300}},
        {"left edge exactly 12 pt in goes to the edge", Rect::make(12, 300, 600, 400), {0, 300}},
        {"13 pt in only rounds", Rect::make(13.4, 300.5, 600, 400), {13, 301}},
        {"right edge 8 pt short", Rect::make(832, 300, 600, 400), {840, 300}},
        {"right edge 8 pt past", Rect::make(848, 300, 600, 400), {840, 300}},
        {"close to both sides ends flush right", Rect::make(5, 300, 1430, 400), {10, 300}},
        {"just below the visible top moves up to it", Rect::make(300, 30, 600, 400), {300, 25}},
        {"above the visible top moves down to it", Rect::make(300, 14, 600, 400), {300, 25}},
        {"close to top and bottom ends flush bottom", Rect::make(300, 30, 600, 865), {300, 35}},
        {"bottom edge 12 pt past", Rect::make(300, 512, 600, 400), {300, 500}},
        {"whole points away from the edges", Rect::make(300, 300, 600, 400), {300, 300}},
        {"halves round up", Rect::make(300.5, 299.5, 600, 400), {301, 300}},
    };
    for (const Case& c : cases) {
        const Rect got = SnapEngine::snap(c.r, std::vector<Rect>{visible}, 1, 12);
        EXPECT_EQ(got.origin, c.expected) << c.name;
        EXPECT_EQ(got.size, c.r.size) << c.name;
        EXPECT_EQ(SnapEngine::snap(c.r, visible, 1, 12), got) << c.name;
    }
}

TEST(SnapEngine, ChoosesTheDisplayByTheCentre) {
    const Rect left = Rect::make(-1920, 0, 1920, 1080);
    const std::vector<Rect> displays = {visible, left};

    // Halves round away from zero on the negative side too.
    EXPECT_EQ(SnapEngine::snap(Rect::make(-1000.5, 300.5, 600, 400), displays, 1, 12).origin,
              (Point{-1001, 301}));
    // Mostly on the left display: its right edge counts, not the main display's left edge.
    EXPECT_EQ(SnapEngine::snap(Rect::make(-590, 300, 600, 400), displays, 1, 12).origin, (Point{-600, 300}));
    // The centre lies on no display: the nearest centre (the main display) decides, so the
    // right edge 5 pt short of 1440 goes flush.
    EXPECT_EQ(SnapEngine::snap(Rect::make(835, 900, 600, 400), displays, 1, 12).origin, (Point{840, 900}));
    // No displays: only the grid.
    EXPECT_EQ(SnapEngine::snap(Rect::make(10.4, 30.6, 600, 400), std::vector<Rect>{}, 1, 12).origin,
              (Point{10, 31}));
}

TEST(SnapEngine, DisplayContaining) {
    const Rect a = Rect::make(0, 0, 1000, 800);
    const Rect b = Rect::make(1000, 0, 1000, 800);
    EXPECT_EQ(SnapEngine::displayContaining({1000, 400}, {a, b}), b) << "a right edge is outside";
    EXPECT_EQ(SnapEngine::displayContaining({0, 0}, {b, a}), a) << "a left top corner is inside";
    EXPECT_EQ(SnapEngine::displayContaining({1000, 1000}, {a, b}), a) << "equal distance: the earlier";
    EXPECT_EQ(SnapEngine::displayContaining({1000, 1000}, {b, a}), b) << "equal distance: the earlier";
    EXPECT_EQ(SnapEngine::displayContaining({1600, 900}, {a, b}), b) << "nearest centre";
    EXPECT_EQ(SnapEngine::displayContaining({0, 0}, {}), std::nullopt);
}

TEST(SnapEngine, GrowthTable) {
    const Size minSize{100, 100};
    struct Case {
        const char* name;
        Rect r;
        Size expected;
    };
    const Case cases[] = {
        {"far edge 7 pt short widens to the edge", Rect::make(100, 100, 1333, 400), {1340, 400}},
        {"far edge 10.4 pt past narrows to the edge", Rect::make(100, 100, 1350.4, 400), {1340, 400}},
        {"bottom 12 pt short reaches the bottom", Rect::make(100, 100, 400, 788), {400, 800}},
        {"far edges rounded to whole points", Rect::make(100.5, 100, 400.2, 300.5), {400.5, 301}},
        {"never below the minimum size", Rect::make(100, 100, 30.6, 50.2), {100, 100}},
        {"minimum beats the edge", Rect::make(1400, 100, 30, 400), {100, 400}},
    };
    for (const Case& c : cases) {
        const Rect got = SnapEngine::snapGrowth(c.r, std::vector<Rect>{visible}, 1, 12, minSize);
        EXPECT_EQ(got.origin, c.r.origin) << c.name;
        EXPECT_EQ(got.size, c.expected) << c.name;
        EXPECT_EQ(SnapEngine::snapGrowth(c.r, visible, 1, 12, minSize), got) << c.name;
    }
}

TEST(RubberBand, ElasticOvershoot) {
    EXPECT_NEAR(RubberBand::clamp(110, 0, 100, 100), 100 + 10 * 100 * 0.55 / (100 + 10 * 0.55), 1e-12);
    EXPECT_NEAR(RubberBand::clamp(110, 0, 100, 100), 105.21, 0.005);
    EXPECT_NEAR(RubberBand::clamp(-10, 0, 100, 100), -5.2133, 0.0001);
    for (double inside : {0.0, 42.0, 100.0}) EXPECT_EQ(RubberBand::clamp(inside, 0, 100, 100), inside);
    EXPECT_EQ(RubberBand::clamp(110, 0, 100, 0), 100);
    EXPECT_EQ(RubberBand::offset(50, -1, 0.55), 0);
    // However far the pull, the overshoot stays below the dimension.
    EXPECT_LT(RubberBand::offset(1e12, 100, 0.55), 100);
    EXPECT_GT(RubberBand::offset(-1e12, 100, 0.55), -100);
}

}  // namespace
}  // namespace ordalux
