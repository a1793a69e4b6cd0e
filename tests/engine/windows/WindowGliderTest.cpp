#include "engine/windows/WindowGlider.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

class WindowGliderTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    // A window of a fresh application, and its move to `target`.
    WindowGlider::Move move(const Rect& from, const Rect& target, bool resize, double latency = 0) {
        auto app = world.app("com.example.app" + std::to_string(++apps_), "App");
        app.window("W", from);
        if (latency > 0) app.windowLatency(latency);
        auto window = AXWindow::make(world, world.elementOf(app.lastWindow()), app.pid());
        EXPECT_TRUE(window.has_value());
        ids_.push_back(app.lastWindow());
        return WindowGlider::Move{*window, target, resize};
    }

    SimWindowID id(std::size_t i) const { return ids_.at(i); }
    std::size_t positionWrites(std::size_t i) const {
        return world.writes(id(i), AXAttribute::position).size();
    }
    std::size_t sizeWrites(std::size_t i) const { return world.writes(id(i), AXAttribute::size).size(); }

  private:
    int apps_ = 0;
    std::vector<SimWindowID> ids_;
};

TEST_F(WindowGliderTest, WithoutAnimationEachWindowGetsOneExactWrite) {
    struct Case {
        bool animated;
        bool reduceMotion;
    };
    for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}}) {
        ManualMainLoop caseLoop;
        SimWorld caseWorld{caseLoop};
        caseWorld.settings.reduceMotion = c.reduceMotion;
        auto a = caseWorld.app("com.a", "A").window("W", Rect::make(0, 0, 400, 300));
        auto b = caseWorld.app("com.b", "B").window("W", Rect::make(0, 0, 400, 300));
        std::vector<WindowGlider::Move> moves{
            {*AXWindow::make(caseWorld, caseWorld.elementOf(a.lastWindow()), a.pid()),
             Rect::make(500, 400, 800, 600), true},
            {*AXWindow::make(caseWorld, caseWorld.elementOf(b.lastWindow()), b.pid()),
             Rect::make(900, 100, 800, 600), false},
        };
        caseWorld.clearJournal();

        WindowGlider::perform(caseWorld.platform(), moves, c.animated);

        EXPECT_EQ(caseWorld.writes(a.lastWindow(), AXAttribute::position).size(), 1u);
        EXPECT_EQ(caseWorld.writes(a.lastWindow(), AXAttribute::size).size(), 1u);
        EXPECT_EQ(caseWorld.writes(b.lastWindow(), AXAttribute::position).size(), 1u);
        EXPECT_EQ(caseWorld.writes(b.lastWindow(), AXAttribute::size).size(), 0u);
        EXPECT_EQ(caseWorld.window(a.lastWindow()).frame, Rect::make(500, 400, 800, 600));
        EXPECT_EQ(caseWorld.window(b.lastWindow()).frame, Rect::make(900, 100, 400, 300));
        // Position before size, and no time spent.
        EXPECT_EQ(caseWorld.journal().back().name, AXAttribute::position);
        EXPECT_EQ(caseLoop.now(), Duration{0});
    }
}

TEST_F(WindowGliderTest, GlideRunsTwentyFramesThenWritesTheTarget) {
    auto moves = std::vector{move(Rect::make(0, 0, 400, 300), Rect::make(600, 0, 400, 300), false)};
    bool dispatched = false;
    loop.after(seconds(0.1), [&] { dispatched = true; });
    world.clearJournal();

    WindowGlider::perform(world.platform(), moves, true);

    auto writes = world.writes(id(0), AXAttribute::position);
    ASSERT_EQ(writes.size(), 21u);  // frames at 0, 1/60 … 19/60 s, then the exact write
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(writes[i].time, seconds(1.0 / 60) * static_cast<std::int64_t>(i)) << i;
    }
    // The first frame is where the window was; the frames approach the target without reaching it.
    EXPECT_EQ(writes[0].value->typed()->point(), (Point{0, 0}));
    double previous = -1;
    for (std::size_t i = 0; i < 20; ++i) {
        const double x = writes[i].value->typed()->point()->x;
        EXPECT_GT(x, previous);
        EXPECT_LT(x, 600);
        previous = x;
    }
    EXPECT_EQ(writes[20].value->typed()->point(), (Point{600, 0}));
    EXPECT_EQ(world.window(id(0)).frame, Rect::make(600, 0, 400, 300));
    EXPECT_EQ(sizeWrites(0), 0u);
    // The thread was blocked: nothing else ran meanwhile.
    EXPECT_FALSE(dispatched);
    EXPECT_EQ(loop.now(), seconds(1.0 / 60) * 20);
}

TEST_F(WindowGliderTest, ThresholdAndResizeDecideWhatIsAnimated) {
    struct Case {
        const char* name;
        Rect from;
        Rect target;
        bool resize;
        std::size_t positionWrites;
        std::size_t sizeWrites;
    };
    const Case cases[] = {
        {"10 points away: jumps", Rect::make(0, 0, 400, 300), Rect::make(6, 8, 400, 300), false, 1, 0},
        {"exactly 12 points: glides", Rect::make(0, 0, 400, 300), Rect::make(12, 0, 400, 300), false, 21, 0},
        {"5 off, 40 narrower, resize: both animated", Rect::make(0, 0, 360, 300), Rect::make(5, 0, 400, 300),
         true, 21, 21},
        {"same without resize: no animation, size untouched", Rect::make(0, 0, 360, 300),
         Rect::make(5, 0, 400, 300), false, 1, 0},
        {"far move, size within 12: size only in the exact write", Rect::make(0, 0, 400, 300),
         Rect::make(300, 0, 410, 300), true, 21, 1},
    };
    for (const Case& c : cases) {
        ManualMainLoop caseLoop;
        SimWorld caseWorld{caseLoop};
        auto app = caseWorld.app("com.a", "A").window("W", c.from);
        std::vector<WindowGlider::Move> moves{
            {*AXWindow::make(caseWorld, caseWorld.elementOf(app.lastWindow()), app.pid()), c.target,
             c.resize}};
        caseWorld.clearJournal();
        WindowGlider::perform(caseWorld.platform(), moves, true);
        EXPECT_EQ(caseWorld.writes(app.lastWindow(), AXAttribute::position).size(), c.positionWrites)
            << c.name;
        EXPECT_EQ(caseWorld.writes(app.lastWindow(), AXAttribute::size).size(), c.sizeWrites) << c.name;
        EXPECT_EQ(caseWorld.window(app.lastWindow()).frame.origin, c.target.origin) << c.name;
    }
}

TEST_F(WindowGliderTest, SlowWindowLeavesTheGlideButStillLands) {
    // Each call of the slow window takes 0.05 s: its first frame's write is over the limit.
    auto moves = std::vector{move(Rect::make(0, 0, 400, 300), Rect::make(600, 0, 400, 300), false, 0.05),
                             move(Rect::make(0, 400, 400, 300), Rect::make(600, 400, 400, 300), false)};
    world.clearJournal();

    WindowGlider::perform(world.platform(), moves, true);

    EXPECT_EQ(positionWrites(0), 2u);  // one frame, then the exact write
    EXPECT_GT(positionWrites(1), 2u);  // the other window kept gliding
    EXPECT_EQ(world.window(id(0)).frame.origin, (Point{600, 0}));
    EXPECT_EQ(world.window(id(1)).frame.origin, (Point{600, 400}));
}

TEST_F(WindowGliderTest, GlideStopsWhenEveryWindowIsSlow) {
    auto moves = std::vector{move(Rect::make(0, 0, 400, 300), Rect::make(600, 0, 400, 300), false, 0.05)};
    world.clearJournal();
    const Duration start = loop.now();

    WindowGlider::perform(world.platform(), moves, true);

    EXPECT_EQ(positionWrites(0), 2u);
    // Two reads, one frame write and the exact write, without any frame sleep.
    EXPECT_EQ(loop.now() - start, seconds(0.05) * 4);
}

TEST_F(WindowGliderTest, WriteJustUnderTheLimitKeepsGliding) {
    auto moves = std::vector{move(Rect::make(0, 0, 400, 300), Rect::make(600, 0, 400, 300), false, 0.034)};
    world.clearJournal();
    WindowGlider::perform(world.platform(), moves, true);
    // 0.034 s per frame: frames at 0, 0.034 … until 0.32 s, all animated.
    EXPECT_EQ(positionWrites(0), 11u);
}

TEST_F(WindowGliderTest, UnreadableWindowOnlyGetsTheExactWrite) {
    auto moves = std::vector{move(Rect::make(0, 0, 400, 300), Rect::make(600, 0, 400, 300), true)};
    world.window(id(0)).readOverrides[std::string(AXAttribute::size)] =
        AXCopyResult::failed(AXError::cannotComplete);
    world.clearJournal();

    WindowGlider::perform(world.platform(), moves, true);

    EXPECT_EQ(positionWrites(0), 1u);
    EXPECT_EQ(sizeWrites(0), 1u);
    EXPECT_EQ(loop.now(), Duration{0});
}

}  // namespace
}  // namespace ordalux
