#pragma once

#include <coroutine>
#include <memory>

#include "core/MainLoop.h"
#include "core/Task.h"

namespace ordalux {

// co_await pauseFor(loop, d): suspends the task for `d` on the loop's clock, whether or
// not the task is cancelled meanwhile. The Desktop machinery's waits poll until their own
// deadlines; cancelling the task must neither end those waits early nor turn them into a
// loop that never lets time pass.
class PauseAwaiter {
  public:
    PauseAwaiter(MainLoop& loop, Duration d) : loop_(loop), duration_(d) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        const std::shared_ptr<TaskState>& state = h.promise().state;
        if (!state) {
            loop_.after(duration_, [h] { h.resume(); });
            return;
        }
        // The frame may be gone by then (its loop destroyed its tasks): resume only a live one.
        std::weak_ptr<TaskState> weak = state;
        loop_.after(duration_, [h, weak] {
            auto s = weak.lock();
            if (s && s->frameAlive && !s->done) h.resume();
        });
    }
    void await_resume() const noexcept {}

  private:
    MainLoop& loop_;
    Duration duration_;
};

inline PauseAwaiter pauseFor(MainLoop& loop, Duration d) {
    return PauseAwaiter{loop, d};
}

}  // namespace ordalux
