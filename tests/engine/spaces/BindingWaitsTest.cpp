#include <gtest/gtest.h>

#include <optional>

#include "core/async/ManualMainLoop.h"
#include "engine/spaces/BindingWaits.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimPrivateSpaces.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;

const std::string spacesDomain = "com.apple.spaces";

struct BindingWaitsTest : ::testing::Test {
    ManualMainLoop loop;
    SimPreferenceDomains prefs{loop};
    SimPrivateSpaces privateSpaces{loop};
    SkyLightSpaces skyLight{privateSpaces};
    SpacesReader reader{prefs, skyLight};

    void storeBindingsAfter(double delay, Dict bindings) {
        prefs.storeAfter(seconds(delay), spacesDomain, "app-bindings", PropertyList(std::move(bindings)));
    }

    // Runs the wait to its end on the virtual clock; answers its result and when it ended.
    template <class T>
    std::pair<T, Duration> run(Task<T> task, TaskHandle* handle = nullptr) {
        std::optional<T> result;
        Duration endedAt{-1};
        const Duration start = loop.now();
        TaskHandle h = spawn<T>(loop, std::move(task), [&](T value) {
            result = std::move(value);
            endedAt = loop.now() - start;
        });
        if (handle) *handle = h;
        loop.runUntil([&] { return result.has_value(); }, seconds(10));
        EXPECT_TRUE(result.has_value());
        return {result.value_or(T{}), endedAt};
    }

    std::size_t reads() const { return prefs.readCount(spacesDomain, "app-bindings"); }
};

TEST_F(BindingWaitsTest, BindingThatShowsUpOnTheThirdReading) {
    storeBindingsAfter(0.3, Dict{{"com.other", "U0"}});
    storeBindingsAfter(0.35, Dict{{"com.other", "U0"}, {"Com.X.Editor", "UB3"}});
    auto [reading, elapsed] = run(BindingWaits::waitForBinding(loop, reader, "com.x.editor"));
    EXPECT_EQ(reading, (Bindings{{"com.other", "U0"}, {"com.x.editor", "UB3"}}));
    EXPECT_EQ(elapsed, seconds(0.4));
    EXPECT_EQ(reads(), 3u);
    EXPECT_EQ(prefs.synchronizeCount(spacesDomain), 3u);
}

TEST_F(BindingWaitsTest, BindingAlreadyThereCostsOneReading) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.x", "U1"}});
    auto [reading, elapsed] = run(BindingWaits::waitForBinding(loop, reader, "com.x"));
    EXPECT_EQ(reading, (Bindings{{"com.x", "U1"}}));
    EXPECT_EQ(elapsed, Duration{0});
    EXPECT_EQ(reads(), 1u);
}

TEST_F(BindingWaitsTest, BindingThatNeverShowsUpEndsAtTheDeadlineWithTheLastReading) {
    storeBindingsAfter(2.9, Dict{{"com.other", "U0"}});
    auto [reading, elapsed] = run(BindingWaits::waitForBinding(loop, reader, "com.x"));
    EXPECT_EQ(reading, (Bindings{{"com.other", "U0"}}));
    EXPECT_EQ(elapsed, seconds(3.0));
    EXPECT_EQ(reads(), 16u);  // at 0, 0.2, …, 3.0
    EXPECT_EQ(prefs.journal().back().time, seconds(3.0));
}

TEST_F(BindingWaitsTest, BindingWrittenAtTheDeadlineIsStillSeen) {
    storeBindingsAfter(3.0, Dict{{"com.x", "U1"}});
    auto [reading, elapsed] = run(BindingWaits::waitForBinding(loop, reader, "com.x"));
    EXPECT_EQ(reading, (Bindings{{"com.x", "U1"}}));
    EXPECT_EQ(elapsed, seconds(3.0));
    EXPECT_EQ(reads(), 16u);
}

TEST_F(BindingWaitsTest, MistypedBindingsReadAsEmpty) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.x", 1}});
    auto [reading, elapsed] = run(BindingWaits::waitForBinding(loop, reader, "com.x"));
    EXPECT_TRUE(reading.empty());
    EXPECT_EQ(elapsed, seconds(3.0));

    // For the cleared wait an empty reading means cleared.
    auto [cleared, clearedAfter] = run(BindingWaits::waitForBindingCleared(loop, reader, "com.x"));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(clearedAfter, Duration{0});
}

TEST_F(BindingWaitsTest, ClearedWaitEndsAtTheFirstReadingWithoutTheKey) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.x", "U1"}, {"com.y", "U2"}});
    storeBindingsAfter(1.0, Dict{{"com.y", "U2"}});
    auto [cleared, elapsed] = run(BindingWaits::waitForBindingCleared(loop, reader, "com.x"));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(elapsed, seconds(1.0));
    EXPECT_EQ(reads(), 6u);
}

TEST_F(BindingWaitsTest, ClearedWaitOnAnAbsentKeyIsTrueAtOnce) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.y", "U2"}});
    auto [cleared, elapsed] = run(BindingWaits::waitForBindingCleared(loop, reader, "com.x"));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(elapsed, Duration{0});
    EXPECT_EQ(reads(), 1u);
}

TEST_F(BindingWaitsTest, BindingThatStaysMakesTheClearedWaitFalseAtTheDeadline) {
    prefs.store(spacesDomain, "app-bindings", Dict{{"com.x", "U1"}});
    auto [cleared, elapsed] = run(BindingWaits::waitForBindingCleared(loop, reader, "com.x"));
    EXPECT_FALSE(cleared);
    EXPECT_EQ(elapsed, seconds(3.0));
    EXPECT_EQ(reads(), 16u);
}

TEST_F(BindingWaitsTest, CancellingTheTaskNeitherShortensNorSpinsTheWait) {
    TaskHandle handle;
    std::optional<Bindings> result;
    handle = spawn<Bindings>(loop, BindingWaits::waitForBinding(loop, reader, "com.x"),
                             [&](Bindings b) { result = std::move(b); });
    loop.advance(seconds(0.5));
    handle.cancel();
    loop.advance(seconds(2.4));
    EXPECT_FALSE(result.has_value());
    loop.advance(seconds(0.1));
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(reads(), 16u);
}

TEST_F(BindingWaitsTest, WaitGoneWithItsLoopIsHarmless) {
    auto loop2 = std::make_unique<ManualMainLoop>();
    SimPreferenceDomains prefs2(*loop2);
    SpacesReader reader2(prefs2, skyLight);
    bool ended = false;
    spawn<bool>(*loop2, BindingWaits::waitForBindingCleared(*loop2, reader2, "com.x"),
                [&](bool) { ended = true; });
    prefs2.store(spacesDomain, "app-bindings", Dict{{"com.x", "U1"}});
    loop2->advance(seconds(1));
    loop2.reset();
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace ordalux
