#include "core/async/Task.h"

namespace ordalux {

namespace {
// Resumes a task frame from a loop block, unless the task has gone in the meantime.
std::function<void()> resumer(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& state) {
    std::weak_ptr<TaskState> weak = state;
    return [h, weak] {
        auto s = weak.lock();
        if (s && s->frameAlive && !s->done) h.resume();
    };
}
}  // namespace

TaskHandle spawn(MainLoop& loop, Task<void> task) {
    auto handle = task.release();
    if (!handle) return {};
    auto state = std::make_shared<TaskState>();
    state->loop = &loop;
    handle.promise().state = state;
    handle.promise().root = true;
    loop.adoptTask(handle);
    loop.post(resumer(handle, state));
    return TaskHandle{state};
}

void JoinAwaiter::suspend(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& waiter) {
    if (waiter) {
        target_->joiners.push_back(resumer(h, waiter));
    } else {
        target_->joiners.push_back([h] { h.resume(); });
    }
}

void PauseAwaiter::suspend(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& state) {
    if (state) {
        loop_.after(duration_, resumer(h, state));
    } else {
        loop_.after(duration_, [h] { h.resume(); });
    }
}

bool SleepAwaiter::suspend(std::coroutine_handle<> h, std::shared_ptr<TaskState> state) {
    state_ = std::move(state);
    if (state_ && state_->cancelled) {
        interrupted_ = true;
        return false;  // a cancelled task's waits end at once
    }
    if (!state_) {
        timer_ = loop_.after(duration_, [h] { h.resume(); });
        return true;
    }
    timer_ = loop_.after(duration_, resumer(h, state_));
    state_->interruptWait = [this, h] {
        timer_.cancel();
        interrupted_ = true;
        loop_.post(resumer(h, state_));
    };
    return true;
}

}  // namespace ordalux
