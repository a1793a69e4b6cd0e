#include "core/async/ManualMainLoop.h"

#include <stdexcept>

namespace ordalux {

Date ManualMainLoop::defaultWallStart() { return dateFromUnixSeconds(1767225600); }  // 2026-01-01T00:00:00Z

ManualMainLoop::ManualMainLoop(Date wallStart) : mainThread_(std::this_thread::get_id()) {
    wallOffset_ = wallStart.time_since_epoch();
}

ManualMainLoop::~ManualMainLoop() {
    destroyLiveTasks();
    queue_.clear();
}

Date ManualMainLoop::wallNow() const { return Date{wallOffset_ + std::chrono::floor<Date::duration>(now_)}; }

void ManualMainLoop::setWallNow(Date wall) {
    wallOffset_ = wall.time_since_epoch() - std::chrono::floor<Date::duration>(now_);
}

TimerHandle ManualMainLoop::schedule(Duration due, Item item) {
    auto state = item.state;
    queue_.emplace(Key{due, sequence_++}, std::move(item));
    return TimerHandle{state};
}

void ManualMainLoop::post(std::function<void()> block) {
    if (std::this_thread::get_id() != mainThread_) {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(std::move(block));
        return;
    }
    schedule(now_, Item{std::move(block), std::make_shared<TimerHandle::State>(), {}, {}});
}

TimerHandle ManualMainLoop::after(Duration delay, std::function<void()> block) {
    if (delay < Duration{0}) delay = Duration{0};
    return schedule(now_ + delay, Item{std::move(block), std::make_shared<TimerHandle::State>(), {}, {}});
}

TimerHandle ManualMainLoop::every(Duration interval, Duration tolerance, std::function<void()> block) {
    if (interval <= Duration{0}) throw std::invalid_argument("repeating timer needs a positive interval");
    auto state = std::make_shared<TimerHandle::State>();
    state->repeating = true;
    // The virtual clock is exact: a repeating timer fires on its interval, never late.
    return schedule(now_ + interval, Item{std::move(block), state, interval, tolerance});
}

void ManualMainLoop::sleepBlocking(Duration d) {
    if (d <= Duration{0}) return;
    now_ += d;
    blocked_ += d;
}

void ManualMainLoop::takeInbox() {
    std::vector<std::function<void()>> arrived;
    {
        std::lock_guard lock(inboxMutex_);
        arrived.swap(inbox_);
    }
    for (auto& block : arrived)
        schedule(now_, Item{std::move(block), std::make_shared<TimerHandle::State>(), {}, {}});
}

bool ManualMainLoop::runNextDue(Duration limit) {
    takeInbox();
    while (!queue_.empty()) {
        auto it = queue_.begin();
        if (it->first.first > limit) return false;
        Item item = std::move(it->second);
        Duration due = it->first.first;
        queue_.erase(it);
        if (item.state->cancelled) continue;
        // A blocking sleep inside earlier work may have carried the clock past this item's time.
        if (due > now_) now_ = due;
        if (item.interval > Duration{0}) {
            // Reschedule before running so the block may cancel its own timer.
            Duration next = due + item.interval;
            while (next <= now_) next += item.interval;
            queue_.emplace(Key{next, sequence_++},
                           Item{item.block, item.state, item.interval, item.tolerance});
        } else {
            item.state->fired = true;
        }
        ++dispatched_;
        item.block();
        return true;
    }
    return false;
}

void ManualMainLoop::advance(Duration d) {
    Duration target = now_ + d;
    while (runNextDue(target)) {
    }
    if (now_ < target) now_ = target;
}

void ManualMainLoop::runUntilIdle() {
    while (runNextDue(now_)) {
    }
}

bool ManualMainLoop::runUntil(const std::function<bool()>& done, Duration limit) {
    Duration target = now_ + limit;
    runUntilIdle();
    while (!done()) {
        if (!runNextDue(target)) {
            if (now_ < target) now_ = target;
            return done();
        }
    }
    return true;
}

void ManualMainLoop::dropPendingBlocks() {
    // Taken out before they go: what a block holds may post new work as it is destroyed.
    std::map<Key, Item> dropped = std::exchange(queue_, {});
    std::vector<std::function<void()>> arrived;
    {
        std::lock_guard lock(inboxMutex_);
        arrived.swap(inbox_);
    }
}

std::size_t ManualMainLoop::pendingCount() const {
    std::size_t n = 0;
    {
        std::lock_guard lock(inboxMutex_);
        n += inbox_.size();
    }
    for (const auto& [key, item] : queue_)
        if (!item.state->cancelled) ++n;
    return n;
}

}  // namespace ordalux
