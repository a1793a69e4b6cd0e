#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/async/ManualMainLoop.h"

using namespace ordalux;

TEST(ManualMainLoop, RunsDueWorkInTimeOrderThenSchedulingOrder) {
    ManualMainLoop loop;
    std::vector<std::string> seen;
    loop.after(seconds(2), [&] { seen.push_back("b@" + std::to_string(loop.now().count())); });
    loop.after(seconds(1), [&] { seen.push_back("a@" + std::to_string(loop.now().count())); });
    loop.after(seconds(1), [&] { seen.push_back("a2"); });
    loop.post([&] { seen.push_back("posted"); });
    loop.advance(seconds(1.5));
    EXPECT_EQ(seen, (std::vector<std::string>{"posted", "a@1000000000", "a2"}));
    EXPECT_EQ(loop.now(), seconds(1.5));
    loop.advance(seconds(0.5));  // due exactly at the end of the advance: runs
    EXPECT_EQ(seen.back(), "b@2000000000");
}

TEST(ManualMainLoop, WorkScheduledWhileRunningRunsWhenDueWithinTheSameAdvance) {
    ManualMainLoop loop;
    std::vector<Duration> times;
    loop.after(seconds(1), [&] {
        times.push_back(loop.now());
        loop.after(seconds(1), [&] { times.push_back(loop.now()); });
        loop.post([&] { times.push_back(loop.now()); });
    });
    loop.advance(seconds(5));
    EXPECT_EQ(times, (std::vector<Duration>{seconds(1), seconds(1), seconds(2)}));
}

TEST(ManualMainLoop, CancelledBlocksNeverRun) {
    ManualMainLoop loop;
    int ran = 0;
    TimerHandle h = loop.after(seconds(1), [&] { ++ran; });
    EXPECT_TRUE(h.isActive());
    h.cancel();
    EXPECT_FALSE(h.isActive());
    loop.advance(seconds(2));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(ManualMainLoop, RepeatingTimerFiresOnItsIntervalUntilCancelledFromInside) {
    ManualMainLoop loop;
    std::vector<Duration> fired;
    TimerHandle h;
    h = loop.every(seconds(90), seconds(15), [&] {
        fired.push_back(loop.now());
        if (fired.size() == 3) h.cancel();
    });
    loop.advance(seconds(1000));
    EXPECT_EQ(fired, (std::vector<Duration>{seconds(90), seconds(180), seconds(270)}));
    EXPECT_FALSE(h.isActive());
}

TEST(ManualMainLoop, SleepBlockingMovesTimeButDispatchesNothing) {
    ManualMainLoop loop;
    int ran = 0;
    loop.after(seconds(0.1), [&] { ++ran; });
    loop.post([&] { ++ran; });
    loop.sleepBlocking(seconds(0.5));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(loop.now(), seconds(0.5));
    EXPECT_EQ(loop.blockedTime(), seconds(0.5));
    loop.runUntilIdle();  // overdue work runs at the next turn of the loop
    EXPECT_EQ(ran, 2);
}

TEST(ManualMainLoop, WallClockFollowsTheVirtualClock) {
    ManualMainLoop loop(dateFromUnixSeconds(1000));
    loop.advance(seconds(2.5));
    EXPECT_EQ(loop.wallNow(), dateFromUnixSeconds(1000) + std::chrono::milliseconds(2500));
    loop.setWallNow(dateFromUnixSeconds(5000));
    EXPECT_EQ(loop.wallNow(), dateFromUnixSeconds(5000));
    EXPECT_EQ(loop.now(), seconds(2.5));

    // A wall clock set centuries away from 1970 keeps running with the virtual one.
    const Date farFuture = dateFromUnixSeconds(64092211200);  // 4001-01-01T00:00:00Z
    loop.setWallNow(farFuture);
    loop.advance(seconds(1.5));
    EXPECT_EQ(loop.wallNow(), farFuture + std::chrono::milliseconds(1500));
    ManualMainLoop early(dateFromUnixSeconds(-11670955200));  // 1600-02-29T12:00:00Z
    early.advance(seconds(60));
    EXPECT_EQ(unixSeconds(early.wallNow()), -11670955200 + 60);
}

TEST(ManualMainLoop, RunUntilStopsWhenDoneOrAtTheLimit) {
    ManualMainLoop loop;
    bool flag = false;
    loop.after(seconds(3), [&] { flag = true; });
    EXPECT_FALSE(loop.runUntil([&] { return flag; }, seconds(2)));
    EXPECT_EQ(loop.now(), seconds(2));
    EXPECT_TRUE(loop.runUntil([&] { return flag; }, seconds(2)));
    EXPECT_EQ(loop.now(), seconds(3));
}

TEST(Seconds, ConvertsExactly) {
    EXPECT_EQ(seconds(0.25).count(), 250000000);
    EXPECT_EQ(seconds(1.5).count(), 1500000000);
    EXPECT_EQ(seconds(0.1).count(), 100000000);
}

TEST(ManualMainLoop, PostsFromOtherThreadsRunOnTheMainThreadAtItsNextTurn) {
    ManualMainLoop loop;
    std::thread::id ranOn;
    std::thread other([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    other.join();
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.runUntilIdle();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}
