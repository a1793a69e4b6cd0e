#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ordalux {

// The stores' writes, off the main loop: a worker thread (the serial queue "ordalux.saves")
// performs them one at a time in queue order. A write queued for a file that still has one
// waiting replaces the waiting one (the file gets only its newest content). The process-wide
// queue is drained at exit; a store drains it before it reads a file.
class SaveQueue final {
  public:
    static constexpr const char* queueLabel = "ordalux.saves";

    SaveQueue() = default;
    // Performs everything still queued, then ends the worker.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // The process-wide queue; never destroyed, drained by an exit hook.
    static SaveQueue& shared();

    // Queues `write` for the file named `key`, replacing a write of the same file that has
    // not started yet. Never blocks on the disk.
    void enqueue(std::string key, std::function<void()> write);

    // Waits until every write queued before the call is done (at once on the worker itself).
    void drain();

  private:
    struct Item {
        std::string key;
        std::function<void()> write;
    };

    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Item> items_;
    std::uint64_t submitted_ = 0;
    std::uint64_t completed_ = 0;
    bool stopping_ = false;
    std::thread worker_;  // started by the first write
};

}  // namespace ordalux
