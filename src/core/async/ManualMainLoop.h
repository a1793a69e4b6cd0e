#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"

namespace ordalux {

// A main loop on a virtual clock, for tests and the demonstration run. Nothing happens
// until the test advances time; work due at the same instant runs in the order it was
// scheduled.
class ManualMainLoop final : public MainLoop {
  public:
    // 2026-01-01T00:00:00Z unless told otherwise.
    static Date defaultWallStart();

    explicit ManualMainLoop(Date wallStart = defaultWallStart());
    ~ManualMainLoop() override;

    Duration now() const override { return now_; }
    Date wallNow() const override;
    void post(std::function<void()> block) override;
    TimerHandle after(Duration delay, std::function<void()> block) override;
    TimerHandle every(Duration interval, Duration tolerance, std::function<void()> block) override;
    void sleepBlocking(Duration d) override;

    // Moves the clock forward by `d`, running everything that falls due, in time order;
    // each block sees now() at its own due time.
    void advance(Duration d);
    void advanceSeconds(double s) { advance(seconds(s)); }
    // Runs everything due at the current instant (posted blocks included), without moving the clock.
    void runUntilIdle();
    // Advances to each next due item until `done()` holds or `limit` has passed; true when done.
    bool runUntil(const std::function<bool()>& done, Duration limit);

    // Moves the wall clock (a time-zone or clock change); the monotonic clock is untouched.
    void setWallNow(Date wall);

    std::size_t pendingCount() const;
    // Total time spent in sleepBlocking, for tests of blocking code.
    Duration blockedTime() const { return blocked_; }
    std::uint64_t dispatchedCount() const { return dispatched_; }

  protected:
    void dropPendingBlocks() override;

  private:
    struct Item {
        std::function<void()> block;
        std::shared_ptr<TimerHandle::State> state;
        Duration interval{0};
        Duration tolerance{0};
    };
    using Key = std::pair<Duration, std::uint64_t>;  // due time, then scheduling order

    TimerHandle schedule(Duration due, Item item);
    void takeInbox();
    bool runNextDue(Duration limit);

    Duration now_{0};
    // Wall time at now_ == 0, since the Unix epoch, in the wall clock's own unit: a wall clock
    // set to any year a file can hold must not overflow.
    Date::duration wallOffset_{0};
    Duration blocked_{0};
    std::uint64_t sequence_ = 0;
    std::uint64_t dispatched_ = 0;
    std::map<Key, Item> queue_;
    // Blocks posted from other threads wait here until the main thread's next turn.
    mutable std::mutex inboxMutex_;
    std::vector<std::function<void()>> inbox_;
    std::thread::id mainThread_;
};

}  // namespace ordalux
