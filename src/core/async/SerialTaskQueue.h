#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/async/MainLoop.h"
#include "core/async/Task.h"

namespace ordalux {

// Runs asynchronous main-thread operations strictly one after another, in queue order: an
// operation may suspend, and the next one still starts only after it has returned. Queuing
// returns at once. Not a thread: every operation is a task on the main loop.
class SerialTaskQueue final : public std::enable_shared_from_this<SerialTaskQueue> {
  public:
    static std::shared_ptr<SerialTaskQueue> make(MainLoop& loop);

    SerialTaskQueue(const SerialTaskQueue&) = delete;
    SerialTaskQueue& operator=(const SerialTaskQueue&) = delete;

    // Operations queued and not yet finished, the running one included.
    std::int64_t pending() const { return pending_; }
    bool isBusy() const { return pending_ > 0; }

    // Called each time pending() falls back to 0.
    const std::function<void()>& onDrained() const { return onDrained_; }
    void setOnDrained(std::function<void()> callback) { onDrained_ = std::move(callback); }

    // Queues the operation (a not yet started task) behind every operation queued before it.
    // It starts on a later turn of the loop, never inside this call. If the queue is released
    // meanwhile, the queued operations still run in order.
    void enqueue(Task<void> operation);

    // Where one queued operation stands; the next operation waits for it to finish.
    struct Link;

  private:
    struct Passkey {};

  public:
    SerialTaskQueue(Passkey, MainLoop& loop) : loop_(loop) {}

  private:
    static Task<void> runQueued(std::weak_ptr<SerialTaskQueue> queue, std::shared_ptr<Link> predecessor,
                                std::shared_ptr<Link> self, Task<void> operation);
    void finishOne();

    MainLoop& loop_;
    std::int64_t pending_ = 0;
    std::function<void()> onDrained_;
    std::shared_ptr<Link> tail_;  // the operation queued last, while operations remain
};

}  // namespace ordalux
