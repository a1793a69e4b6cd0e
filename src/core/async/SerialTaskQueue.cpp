#include "core/async/SerialTaskQueue.h"

#include <coroutine>
#include <utility>

namespace ordalux {

struct SerialTaskQueue::Link {
    MainLoop* loop = nullptr;
    bool finished = false;
    // Resumes the operation queued right after this one, once this one has finished.
    std::function<void()> resumeSuccessor;

    void finish() {
        finished = true;
        if (auto resume = std::exchange(resumeSuccessor, nullptr)) loop->post(std::move(resume));
    }
};

namespace {

// co_await: suspends until the link's operation has finished (at once when it already has).
// It refers to a link the awaiting frame keeps alive.
struct AfterLink {
    SerialTaskQueue::Link* link;

    bool await_ready() const noexcept { return link->finished; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        std::weak_ptr<TaskState> weak = h.promise().state;
        link->resumeSuccessor = [h, weak] {
            auto state = weak.lock();
            if (state && state->frameAlive && !state->done) h.resume();
        };
    }
    void await_resume() const noexcept {}
};

}  // namespace

std::shared_ptr<SerialTaskQueue> SerialTaskQueue::make(MainLoop& loop) {
    return std::make_shared<SerialTaskQueue>(Passkey{}, loop);
}

void SerialTaskQueue::enqueue(Task<void> operation) {
    std::shared_ptr<Link> predecessor = tail_;
    ++pending_;
    auto link = std::make_shared<Link>();
    link->loop = &loop_;
    tail_ = link;
    spawn(loop_, runQueued(weak_from_this(), std::move(predecessor), std::move(link), std::move(operation)));
}

Task<void> SerialTaskQueue::runQueued(std::weak_ptr<SerialTaskQueue> queue, std::shared_ptr<Link> predecessor,
                                      std::shared_ptr<Link> self, Task<void> operation) {
    if (predecessor) {
        co_await AfterLink{predecessor.get()};
        predecessor.reset();
    }
    try {
        co_await std::move(operation);
    } catch (...) {
        // An operation reports nothing; a failing one must not stop the operations behind it.
    }
    if (auto owner = queue.lock()) owner->finishOne();
    self->finish();
}

void SerialTaskQueue::finishOne() {
    --pending_;
    if (pending_ == 0) {
        tail_.reset();
        if (onDrained_) {
            auto callback = onDrained_;  // the callback may replace itself
            callback();
        }
    }
}

}  // namespace ordalux
