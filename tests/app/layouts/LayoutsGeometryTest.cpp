// The canvases' mapping from desk points, the box floor and the gesture phases.

#include <gtest/gtest.h>

#include "app/layouts/CanvasGeometry.h"
#include "app/layouts/DesksPaneModel.h"

namespace ordalux {
namespace {

void expectNear(const Rect& actual, const Rect& expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

TEST(CanvasMappingTest, StudioCanvasFillsTheTighterDimensionAndConvertsDragsToScenePoints) {
    auto m = CanvasMapping::fit(Rect::make(0, 0, 1440, 900), {800, 400});
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->scale, 4.0 / 9.0);
    EXPECT_DOUBLE_EQ(m->offsetX, 80);
    EXPECT_DOUBLE_EQ(m->offsetY, 0);
    expectNear(m->toCanvas(Rect::make(0, 0, 1440, 900)), Rect::make(80, 0, 640, 400));
    const Size scene = m->toScene({40, 0});
    EXPECT_DOUBLE_EQ(scene.width, 90);
    EXPECT_DOUBLE_EQ(scene.height, 0);

    // Three displays side by side in a tall canvas: the width decides, centred vertically.
    auto tall = CanvasMapping::fit(Rect::make(0, 0, 3 * 1920, 1080), {600, 900});
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->scale, 600.0 / 5760.0);
    EXPECT_DOUBLE_EQ(tall->offsetX, 0);
    EXPECT_NEAR(tall->offsetY, (900 - 1080 * 600.0 / 5760.0) / 2, 1e-9);
}

TEST(CanvasMappingTest, DeskMiniatureKeepsItsMargin) {
    // 1920 × 1080 and 2560 × 1440 side by side, tops aligned, in 900 × 320.
    auto u = unionOfFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 2560, 1440)});
    ASSERT_TRUE(u);
    EXPECT_EQ(*u, Rect::make(0, 0, 4480, 1440));
    auto m = CanvasMapping::fit(u, {900, 320}, CanvasMapping::deskMargin);
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->scale, 0.18482, 1e-5);
    expectNear(m->toCanvas(*u), Rect::make(36, 26.93, 828, 266.14));
    // A 100 × 50 window maps to about 18.5 × 9.2 and gets a 30 × 24 sketch around the same centre.
    const Rect mapped = m->toCanvas(Rect::make(500, 500, 100, 50));
    expectNear(Rect::make(0, 0, mapped.width(), mapped.height()), Rect::make(0, 0, 18.48, 9.24));
    const Rect sketch = DeskCanvas::sketchRect(mapped);
    EXPECT_EQ(sketch.size, (Size{30, 24}));
    EXPECT_DOUBLE_EQ(sketch.midX(), mapped.midX());
    EXPECT_DOUBLE_EQ(sketch.midY(), mapped.midY());
}

TEST(CanvasMappingTest, NothingIsMappedWithoutAFiniteScaleAboveZero) {
    struct Case {
        const char* name;
        std::optional<Rect> unionRect;
        Size canvas;
    };
    const std::vector<Case> cases{
        {"no displays", std::nullopt, {800, 400}},
        {"a union of zero width", Rect::make(0, 0, 0, 900), {800, 400}},
        {"a canvas of zero height", Rect::make(0, 0, 1440, 900), {800, 0}},
        {"a canvas of zero width", Rect::make(0, 0, 1440, 900), {0, 400}},
        {"a canvas not yet laid out", Rect::make(0, 0, 1440, 900), {-1, 400}},
    };
    for (const Case& c : cases) EXPECT_FALSE(CanvasMapping::fit(c.unionRect, c.canvas)) << c.name;
}

TEST(WindowBoxGeometryTest, ABoxIsNeverDrawnBelowItsFloor) {
    EXPECT_EQ(WindowBoxGeometry::frame(Rect::make(100, 100, 12, 8)), Rect::make(96, 96, 20, 16));
    EXPECT_EQ(WindowBoxGeometry::frame(Rect::make(10, 20, 120, 80)), Rect::make(10, 20, 120, 80));
    const Rect box = Rect::make(0, 0, 120, 80);
    EXPECT_EQ(WindowBoxGeometry::handle(box), Rect::make(96, 56, 24, 24));
    EXPECT_EQ(WindowBoxGeometry::handleMark(box), Rect::make(112, 72, 8, 8));
}

TEST(DragTrackerTest, ReportsPhasesOnlyOnceThePointerHasMoved) {
    using R = DragTracker::Report;
    DragTracker click;
    click.press({10, 10});
    EXPECT_FALSE(click.moveTo({10.5, 10.5}));
    EXPECT_FALSE(click.release({10.5, 10.5})) << "a click without movement reports nothing";

    DragTracker drag;
    drag.press({10, 10});
    EXPECT_EQ(drag.moveTo({13, 14}), (R{DragPhase::began, {3, 4}}));
    EXPECT_TRUE(drag.active());
    EXPECT_EQ(drag.moveTo({12, 10}), (R{DragPhase::changed, {2, 0}}));
    EXPECT_EQ(drag.release({50, 10}), (R{DragPhase::ended, {40, 0}}));
    EXPECT_FALSE(drag.active());
    EXPECT_FALSE(drag.moveTo({60, 10}));
}

}  // namespace
}  // namespace ordalux
