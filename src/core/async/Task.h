#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"

namespace ordalux {

// Shared by every frame of one spawned task: its cancellation and liveness.
struct TaskState {
    MainLoop* loop = nullptr;
    bool cancelled = false;
    bool done = false;
    bool frameAlive = true;
    // Set while the task waits in a cancellable sleep; ends that wait early.
    std::function<void()> interruptWait;
    // Resumptions of the tasks awaiting this one's completion, posted when it finishes.
    std::vector<std::function<void()>> joiners;
};

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::shared_ptr<TaskState> state;
    bool root = false;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        // A spawned task has nobody to hand the error to.
        if (root) std::terminate();
        error = std::current_exception();
    }
    ~PromiseBase() {
        if (root && state) state->frameAlive = false;
    }
};

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.root) {
            auto state = p.state;
            state->done = true;
            state->interruptWait = nullptr;
            for (auto& joiner : std::exchange(state->joiners, {}))
                if (state->loop) state->loop->post(std::move(joiner));
            if (state->loop) state->loop->releaseTask(h);
            h.destroy();
        }
        return std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class T>
struct ValuePromise : PromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() { return std::move(*value); }
};

template <>
struct ValuePromise<void> : PromiseBase {
    void return_void() {}
    void take() {}
};

}  // namespace detail

// A lazily started coroutine on the main loop. It runs when co_awaited by another Task or
// when spawned; it never runs by itself, and an unstarted Task is simply discarded.
template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type : detail::ValuePromise<T> {
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().state = parent.promise().state;
        return handle_;
    }
    T await_resume() {
        if (handle_.promise().error) std::rethrow_exception(handle_.promise().error);
        return handle_.promise().take();
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

class TaskHandle;

// co_await handle.join(): waits until a spawned task has finished (at once if it has).
// Any number of tasks may wait for the same one; they resume in the order they started waiting.
class JoinAwaiter {
  public:
    explicit JoinAwaiter(std::shared_ptr<TaskState> target) : target_(std::move(target)) {}
    bool await_ready() const noexcept { return !target_ || target_->done || !target_->frameAlive; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        suspend(h, h.promise().state);
    }
    void await_resume() const noexcept {}

  private:
    void suspend(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& waiter);
    std::shared_ptr<TaskState> target_;
};

// What the spawner keeps of a running task.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}

    // Marks the task cancelled; a wait in progress ends at once and later waits return
    // immediately. The task itself decides what to do about it.
    void cancel() {
        if (!state_ || state_->done || state_->cancelled) return;
        state_->cancelled = true;
        if (auto interrupt = std::exchange(state_->interruptWait, nullptr)) interrupt();
    }
    bool isCancelled() const { return state_ && state_->cancelled; }
    bool isDone() const { return state_ && state_->done; }
    explicit operator bool() const { return state_ != nullptr; }
    JoinAwaiter join() const { return JoinAwaiter{state_}; }

  private:
    std::shared_ptr<TaskState> state_;
};

// Starts the task on the loop's next turn. The loop owns it until it finishes.
TaskHandle spawn(MainLoop& loop, Task<void> task);

namespace detail {
template <class T>
Task<void> deliver(Task<T> task, std::function<void(T)> done) {
    T value = co_await std::move(task);
    if (done) done(std::move(value));
}
}  // namespace detail

// Starts a task that produces a value and hands the value to `done` on completion.
template <class T>
TaskHandle spawn(MainLoop& loop, Task<T> task, std::function<void(T)> done) {
    return spawn(loop, detail::deliver<T>(std::move(task), std::move(done)));
}

// co_await sleepFor(loop, d): suspends the task for `d` on the loop's clock. Answers true
// when the whole time passed, false when the task was cancelled (the wait then ends early).
class SleepAwaiter {
  public:
    SleepAwaiter(MainLoop& loop, Duration d) : loop_(loop), duration_(d) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        return suspend(h, h.promise().state);
    }
    bool await_resume() noexcept {
        if (state_) state_->interruptWait = nullptr;
        return !interrupted_;
    }

  private:
    bool suspend(std::coroutine_handle<> h, std::shared_ptr<TaskState> state);

    MainLoop& loop_;
    Duration duration_;
    std::shared_ptr<TaskState> state_;
    TimerHandle timer_;
    bool interrupted_ = false;
};

inline SleepAwaiter sleepFor(MainLoop& loop, Duration d) { return SleepAwaiter{loop, d}; }

// co_await pauseFor(loop, d): suspends the task for the whole of `d`, whether or not the task
// is cancelled meanwhile. Polls that wait for their own deadline use it: a cancelled task must
// neither end such a wait early nor turn it into a loop in which no time passes.
class PauseAwaiter {
  public:
    PauseAwaiter(MainLoop& loop, Duration d) : loop_(loop), duration_(d) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        suspend(h, h.promise().state);
    }
    void await_resume() const noexcept {}

  private:
    void suspend(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& state);

    MainLoop& loop_;
    Duration duration_;
};

inline PauseAwaiter pauseFor(MainLoop& loop, Duration d) { return PauseAwaiter{loop, d}; }

// co_await currentTaskCancelled(): whether the running task was cancelled. Never suspends.
class CancelledAwaiter {
  public:
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        cancelled_ = h.promise().state && h.promise().state->cancelled;
        return false;
    }
    bool await_resume() const noexcept { return cancelled_; }

  private:
    bool cancelled_ = false;
};

inline CancelledAwaiter currentTaskCancelled() { return {}; }

}  // namespace ordalux
