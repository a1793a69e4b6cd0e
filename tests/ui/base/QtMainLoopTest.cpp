#include "ui/base/QtMainLoop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ordalux {
namespace {

// Runs the Qt loop until `done` holds; bounded so a broken loop fails instead of hanging.
bool spinUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(QtMainLoop, RunsPostedBlocksInOrderIncludingThoseFromOtherThreads) {
    QtMainLoop loop;
    std::vector<std::string> ran;
    loop.post([&] { ran.push_back("first"); });
    std::thread([&] { loop.post([&] { ran.push_back("from worker"); }); }).join();
    loop.post([&] { ran.push_back("last"); });
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "from worker", "last"}));
}

TEST(QtMainLoop, CancelledTimersNeverRunAndAreReleasedAtOnce) {
    QtMainLoop loop;
    int oneShot = 0, repeating = 0, kept = 0;
    TimerHandle a = loop.after(Duration::zero(), [&] { ++oneShot; });
    TimerHandle b = loop.every(seconds(0.001), Duration::zero(), [&] { ++repeating; });
    TimerHandle c = loop.after(Duration::zero(), [&] { ++kept; });
    a.cancel();
    b.cancel();
    ASSERT_TRUE(spinUntil([&] { return kept == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(oneShot, 0);
    EXPECT_EQ(repeating, 0);
    EXPECT_FALSE(c.isActive());  // fired
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(QtMainLoop, RepeatingTimerRunsUntilCancelled) {
    QtMainLoop loop;
    int count = 0;
    TimerHandle t;
    t = loop.every(seconds(0.001), Duration::zero(), [&] {
        if (++count == 3) t.cancel();
    });
    ASSERT_TRUE(spinUntil([&] { return count == 3; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(count, 3);
}

TEST(QtMainLoop, WatchesADescriptorUntilCancelled) {
    QtMainLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    TimerHandle watch = loop.watchReadable(fds[0], [&] {
        char c;
        if (read(fds[0], &c, 1) == 1) got.push_back(c);
    });
    ASSERT_TRUE(static_cast<bool>(watch));
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    ASSERT_TRUE(spinUntil([&] { return got == "ab"; }));
    watch.cancel();
    ASSERT_EQ(write(fds[1], "c", 1), 1);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(got, "ab");
    close(fds[0]);
    close(fds[1]);
}

TEST(QtMainLoop, DroppedWorkNeverRunsAndGoesAtOnceWhileTheLoopGoesOn) {
    QtMainLoop loop;
    auto token = std::make_shared<int>(0);
    int ran = 0;
    loop.post([&ran, token] { ++ran; });
    TimerHandle timer = loop.after(Duration::zero(), [&ran, token] { ++ran; });
    TimerHandle repeating = loop.every(seconds(0.001), Duration::zero(), [&ran, token] { ++ran; });
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TimerHandle watch = loop.watchReadable(fds[0], [&ran, token] { ++ran; });
    ASSERT_EQ(write(fds[1], "a", 1), 1);

    loop.dropPendingWork();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.post([&ran] { ran += 10; });
    ASSERT_TRUE(spinUntil([&] { return ran >= 10; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(ran, 10);
    // Their handles stay harmless.
    timer.cancel();
    repeating.cancel();
    watch.cancel();
    close(fds[0]);
    close(fds[1]);
}

TEST(QtMainLoop, NothingRunsOnceTheLoopIsGone) {
    int ran = 0;
    {
        QtMainLoop loop;
        loop.post([&] { ++ran; });
        loop.after(Duration::zero(), [&] { ++ran; });
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace ordalux
