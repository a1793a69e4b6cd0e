#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/async/Task.h"

using namespace ordalux;

namespace {

Task<int> delayedValue(MainLoop& loop, Duration d, int v) {
    co_await sleepFor(loop, d);
    co_return v;
}

Task<void> recordSteps(MainLoop& loop, std::vector<std::string>* out, std::string name) {
    out->push_back(name + " start");
    int a = co_await delayedValue(loop, seconds(1), 1);
    out->push_back(name + " got " + std::to_string(a));
    int b = co_await delayedValue(loop, seconds(0.5), 2);
    out->push_back(name + " got " + std::to_string(b));
}

Task<void> sleeper(MainLoop& loop, std::vector<bool>* results, int count) {
    for (int i = 0; i < count; ++i) results->push_back(co_await sleepFor(loop, seconds(1)));
    results->push_back(co_await currentTaskCancelled());
}

struct Owner {
    int ticks = 0;
};

Task<void> tickOwnerLater(MainLoop& loop, std::weak_ptr<Owner> weak, bool* ranWithoutOwner) {
    co_await sleepFor(loop, seconds(2));
    auto owner = weak.lock();
    if (!owner) {
        *ranWithoutOwner = true;
        co_return;
    }
    owner->ticks++;
}

Task<void> sleepsForever(MainLoop& loop, [[maybe_unused]] std::shared_ptr<int> token) {
    for (;;) co_await sleepFor(loop, seconds(10));
}

}  // namespace

TEST(Task, SpawnedTasksStartOnTheNextTurnAndInterleaveOnTheClock) {
    ManualMainLoop loop;
    std::vector<std::string> steps;
    auto a = spawn(loop, recordSteps(loop, &steps, "a"));
    loop.advance(seconds(0.25));
    auto b = spawn(loop, recordSteps(loop, &steps, "b"));
    EXPECT_EQ(steps, (std::vector<std::string>{"a start"}));
    loop.advance(seconds(5));
    EXPECT_EQ(steps,
              (std::vector<std::string>{"a start", "b start", "a got 1", "b got 1", "a got 2", "b got 2"}));
    EXPECT_TRUE(a.isDone());
    EXPECT_TRUE(b.isDone());
    EXPECT_EQ(loop.liveTaskCount(), 0u);
}

TEST(Task, ValueIsDeliveredOnCompletion) {
    ManualMainLoop loop;
    std::optional<int> got;
    spawn<int>(loop, delayedValue(loop, seconds(3), 42), [&](int v) { got = v; });
    loop.advance(seconds(2.999));
    EXPECT_FALSE(got);
    loop.advance(seconds(0.001));
    EXPECT_EQ(got, 42);
}

TEST(Task, CancellationEndsTheCurrentWaitAndLaterWaitsAtOnce) {
    ManualMainLoop loop;
    std::vector<bool> results;
    auto h = spawn(loop, sleeper(loop, &results, 3));
    loop.advance(seconds(1.5));
    ASSERT_EQ(results, (std::vector<bool>{true}));
    h.cancel();
    loop.runUntilIdle();
    // The interrupted wait and the one after it end without time passing.
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(loop.now(), seconds(1.5));
    EXPECT_TRUE(h.isDone());
}

TEST(Task, ATaskWhoseOwnerIsGoneDoesNothing) {
    ManualMainLoop loop;
    bool ranWithoutOwner = false;
    auto owner = std::make_shared<Owner>();
    spawn(loop, tickOwnerLater(loop, owner, &ranWithoutOwner));
    loop.advance(seconds(1));
    owner.reset();
    loop.advance(seconds(5));
    EXPECT_TRUE(ranWithoutOwner);
}

TEST(Task, UnfinishedTasksAreDestroyedWithTheLoop) {
    auto token = std::make_shared<int>(0);
    {
        ManualMainLoop loop;
        spawn(loop, sleepsForever(loop, token));
        loop.advance(seconds(25));
        EXPECT_EQ(token.use_count(), 2);
        EXPECT_EQ(loop.liveTaskCount(), 1u);
    }
    EXPECT_EQ(token.use_count(), 1);  // the frame and its arguments are gone, nothing leaked
}

// What the program leaves on the loop goes before the program does, while the loop lives on.
TEST(Task, DroppingPendingWorkEndsTasksBlocksAndTimersAtOnceAndTheLoopGoesOn) {
    ManualMainLoop loop;
    auto token = std::make_shared<int>(0);
    spawn(loop, sleepsForever(loop, token));
    loop.advance(seconds(1));
    int ran = 0;
    loop.post([&ran, token] { ++ran; });
    TimerHandle timer = loop.after(seconds(1), [&ran, token] { ++ran; });
    TimerHandle repeating = loop.every(seconds(1), Duration::zero(), [&ran, token] { ++ran; });
    EXPECT_EQ(token.use_count(), 5);

    loop.dropPendingWork();
    EXPECT_EQ(token.use_count(), 1);  // the frame and every block went at once, none of them run
    EXPECT_EQ(loop.liveTaskCount(), 0u);
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.post([&ran] { ran += 10; });
    loop.advance(seconds(5));
    EXPECT_EQ(ran, 10);
    timer.cancel();  // a dropped timer's handle stays harmless
    repeating.cancel();
}

TEST(Task, AnUnspawnedTaskNeverRuns) {
    ManualMainLoop loop;
    std::vector<std::string> steps;
    { auto t = recordSteps(loop, &steps, "x"); }
    loop.advance(seconds(5));
    EXPECT_TRUE(steps.empty());
}

namespace {
Task<void> waitFor(TaskHandle other, std::vector<std::string>* out, std::string name) {
    co_await other.join();
    out->push_back(name);
}
}  // namespace

TEST(Task, JoinWaitsForAnotherTaskAndResumesWaitersInOrder) {
    ManualMainLoop loop;
    std::vector<std::string> steps;
    auto first = spawn(loop, recordSteps(loop, &steps, "a"));
    spawn(loop, waitFor(first, &steps, "w1"));
    spawn(loop, waitFor(first, &steps, "w2"));
    loop.advance(seconds(1.499));
    EXPECT_EQ(steps.back(), "a got 1");
    loop.advance(seconds(0.001));
    EXPECT_EQ(steps, (std::vector<std::string>{"a start", "a got 1", "a got 2", "w1", "w2"}));
    spawn(loop, waitFor(first, &steps, "late"));  // already finished: no wait
    loop.runUntilIdle();
    EXPECT_EQ(steps.back(), "late");
}

namespace {
Task<void> pauser(MainLoop& loop, std::vector<Duration>* times) {
    for (int i = 0; i < 3; ++i) {
        co_await pauseFor(loop, seconds(1));
        times->push_back(loop.now());
    }
}
}  // namespace

TEST(Task, PauseKeepsItsTimeWhenTheTaskIsCancelled) {
    ManualMainLoop loop;
    std::vector<Duration> times;
    auto h = spawn(loop, pauser(loop, &times));
    loop.advance(seconds(1.5));
    h.cancel();
    loop.advance(seconds(5));
    EXPECT_EQ(times, (std::vector<Duration>{seconds(1), seconds(2), seconds(3)}));
    EXPECT_TRUE(h.isDone());
}
