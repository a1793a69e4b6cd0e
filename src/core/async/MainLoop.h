#pragma once

#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

#include "core/base/Date.h"

namespace ordalux {

// Time is kept in integer nanoseconds so that deadlines and poll counts are exact.
using Duration = std::chrono::nanoseconds;

// Seconds as written in the program's rules (1.5 s, 0.25 s) to an exact Duration.
constexpr Duration seconds(double s) {
    return Duration{static_cast<std::int64_t>(s * 1e9 + (s >= 0 ? 0.5 : -0.5))};
}

inline double toSeconds(Duration d) { return static_cast<double>(d.count()) / 1e9; }

// A cancellable pending block or timer. Copies share the same timer; dropping a handle
// does not cancel it.
class TimerHandle {
  public:
    struct State {
        bool cancelled = false;
        bool fired = false;  // a one-shot block ran
        bool repeating = false;
        // Lets a loop release what stands behind the timer (a system timer, a descriptor
        // watch) at once instead of at its next turn.
        std::function<void()> onCancel;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void cancel() {
        if (!state_ || state_->cancelled) return;
        state_->cancelled = true;
        if (auto release = std::move(state_->onCancel)) release();
    }
    bool isActive() const { return state_ && !state_->cancelled && !state_->fired; }
    explicit operator bool() const { return state_ != nullptr; }

  private:
    std::shared_ptr<State> state_;
};

// The program's one main thread: every component runs its timers, deferred blocks and
// asynchronous tasks through this interface, so tests can drive it on a virtual clock.
class MainLoop {
  public:
    MainLoop() = default;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    virtual ~MainLoop();

    // Monotonic time since an arbitrary start.
    virtual Duration now() const = 0;
    // Wall-clock time.
    virtual Date wallNow() const = 0;
    // Runs the block on the main thread after the current work. Safe to call from any thread.
    virtual void post(std::function<void()> block) = 0;
    // Runs the block once after the delay, unless cancelled first.
    virtual TimerHandle after(Duration delay, std::function<void()> block) = 0;
    // Runs the block every interval (the loop may fire up to `tolerance` late) until cancelled.
    virtual TimerHandle every(Duration interval, Duration tolerance, std::function<void()> block) = 0;
    // Blocks the main thread: time passes and nothing else is dispatched.
    virtual void sleepBlocking(Duration d) = 0;
    // Runs the block on the main thread whenever the descriptor has data to read, until the
    // handle is cancelled. A loop that cannot wait on descriptors (the virtual clock) answers
    // an empty handle, and the caller polls on a timer instead.
    virtual TimerHandle watchReadable(int fd, std::function<void()> block);

    // Spawned coroutine tasks are owned by the loop until they finish; the ones still
    // suspended when the loop goes away are destroyed with it.
    void adoptTask(std::coroutine_handle<> root) { tasks_.insert(root.address()); }
    void releaseTask(std::coroutine_handle<> root) { tasks_.erase(root.address()); }
    std::size_t liveTaskCount() const { return tasks_.size(); }

    // Ends all the work the loop holds for later, none of it run: suspended tasks are destroyed,
    // pending blocks and timers dropped. The loop outlives the program built on it, and that
    // work refers to the program (a task may hold the controller): whoever takes the program
    // apart calls this first, while everything the work refers to still exists. The loop stays
    // usable, and cancelling a dropped timer's handle is harmless. Not from inside one of the
    // loop's own blocks.
    void dropPendingWork();

  protected:
    // Derived loops call this first thing in their destructor, while their queues still exist.
    void destroyLiveTasks();
    // The blocks and timers the loop keeps, dropped without running.
    virtual void dropPendingBlocks() {}

  private:
    std::unordered_set<void*> tasks_;
};

}  // namespace ordalux
