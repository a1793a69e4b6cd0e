#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/async/SerialTaskQueue.h"
#include "core/async/Task.h"

namespace ordalux {
namespace {

// What happened, with the virtual time in whole seconds: "A+0" started A at 0 s, "A-1" ended it at 1 s.
using Journal = std::vector<std::string>;

std::string at(const MainLoop& loop) { return std::to_string(static_cast<int>(toSeconds(loop.now()))); }

Task<void> sleeper(MainLoop* loop, Journal* journal, std::string name, Duration wait) {
    journal->push_back(name + "+" + at(*loop));
    co_await sleepFor(*loop, wait);
    journal->push_back(name + "-" + at(*loop));
}

Task<void> spawner(MainLoop* loop, Journal* journal, std::shared_ptr<SerialTaskQueue> queue) {
    journal->push_back("A+" + at(*loop));
    queue->enqueue(sleeper(loop, journal, "D", seconds(1)));
    co_await sleepFor(*loop, seconds(1));
    journal->push_back("A-" + at(*loop));
}

Task<void> thrower(MainLoop* loop, Journal* journal) {
    journal->push_back("X+" + at(*loop));
    co_await sleepFor(*loop, seconds(1));
    throw std::runtime_error("operation failed");
}

struct SerialTaskQueueTest : ::testing::Test {
    ManualMainLoop loop;
    Journal journal;
    std::shared_ptr<SerialTaskQueue> queue = SerialTaskQueue::make(loop);
    int drained = 0;
    std::vector<std::int64_t> pendingAtDrain;

    void SetUp() override {
        queue->setOnDrained([this] {
            ++drained;
            pendingAtDrain.push_back(queue->pending());
            journal.push_back("drained@" + at(loop));
        });
    }
};

TEST_F(SerialTaskQueueTest, RunsSuspendingOperationsOneAfterAnotherInQueueOrder) {
    std::vector<std::int64_t> pendingWhileQueuing;
    for (const char* name : {"A", "B", "C"}) {
        queue->enqueue(sleeper(&loop, &journal, name, seconds(1)));
        pendingWhileQueuing.push_back(queue->pending());
    }
    EXPECT_EQ(pendingWhileQueuing, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(journal.empty()) << "nothing starts inside enqueue";

    loop.runUntilIdle();
    EXPECT_EQ(journal, Journal{"A+0"});
    EXPECT_TRUE(queue->isBusy());

    loop.advance(seconds(5));
    EXPECT_EQ(journal, (Journal{"A+0", "A-1", "B+1", "B-2", "C+2", "C-3", "drained@3"}));
    EXPECT_EQ(drained, 1);
    EXPECT_EQ(pendingAtDrain, std::vector<std::int64_t>{0});
    EXPECT_FALSE(queue->isBusy());
}

TEST_F(SerialTaskQueueTest, OperationQueuedAfterDrainingStartsAChainOfItsOwn) {
    queue->enqueue(sleeper(&loop, &journal, "A", seconds(1)));
    loop.advance(seconds(2));
    queue->enqueue(sleeper(&loop, &journal, "B", seconds(1)));
    EXPECT_EQ(queue->pending(), 1);
    loop.runUntilIdle();
    loop.advance(seconds(1));
    EXPECT_EQ(journal, (Journal{"A+0", "A-1", "drained@1", "B+2", "B-3", "drained@3"}));
    EXPECT_EQ(drained, 2);
}

TEST_F(SerialTaskQueueTest, OperationQueuedByARunningOneWaitsForEverythingAlreadyQueued) {
    queue->enqueue(spawner(&loop, &journal, queue));
    queue->enqueue(sleeper(&loop, &journal, "B", seconds(1)));
    queue->enqueue(sleeper(&loop, &journal, "C", seconds(1)));
    loop.advance(seconds(10));
    EXPECT_EQ(journal, (Journal{"A+0", "A-1", "B+1", "B-2", "C+2", "C-3", "D+3", "D-4", "drained@4"}));
    EXPECT_EQ(drained, 1);
}

TEST_F(SerialTaskQueueTest, OperationQueuedFromTheDrainedCallbackRunsNext) {
    queue->setOnDrained([this] {
        journal.push_back("drained@" + at(loop));
        if (++drained == 1) queue->enqueue(sleeper(&loop, &journal, "B", seconds(1)));
    });
    queue->enqueue(sleeper(&loop, &journal, "A", seconds(1)));
    loop.advance(seconds(5));
    EXPECT_EQ(journal, (Journal{"A+0", "A-1", "drained@1", "B+1", "B-2", "drained@2"}));
}

TEST_F(SerialTaskQueueTest, AFailingOperationDoesNotHoldBackTheNext) {
    queue->enqueue(thrower(&loop, &journal));
    queue->enqueue(sleeper(&loop, &journal, "B", seconds(1)));
    loop.advance(seconds(5));
    EXPECT_EQ(journal, (Journal{"X+0", "B+1", "B-2", "drained@2"}));
}

TEST_F(SerialTaskQueueTest, ReleasedQueueStillRunsWhatWasQueuedWithoutCallingBack) {
    for (const char* name : {"A", "B", "C"}) queue->enqueue(sleeper(&loop, &journal, name, seconds(1)));
    loop.runUntilIdle();
    queue.reset();
    loop.advance(seconds(5));
    EXPECT_EQ(journal, (Journal{"A+0", "A-1", "B+1", "B-2", "C+2", "C-3"}));
    EXPECT_EQ(drained, 0);
    EXPECT_EQ(loop.liveTaskCount(), 0u);
}

}  // namespace
}  // namespace ordalux
