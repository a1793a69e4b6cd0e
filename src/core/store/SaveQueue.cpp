#include "core/store/SaveQueue.h"

#include <cstdlib>

namespace ordalux {

SaveQueue::~SaveQueue() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

SaveQueue& SaveQueue::shared() {
    // Leaked on purpose: a save queued while statics are torn down still finds a live queue.
    static SaveQueue* queue = [] {
        auto* q = new SaveQueue;
        std::atexit([] { shared().drain(); });
        return q;
    }();
    return *queue;
}

void SaveQueue::enqueue(std::string key, std::function<void()> write) {
    {
        std::lock_guard guard(mutex_);
        bool replaced = false;
        for (Item& waiting : items_) {
            if (waiting.key == key) {
                waiting.write = std::move(write);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            items_.push_back(Item{std::move(key), std::move(write)});
            ++submitted_;
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void SaveQueue::drain() {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id()) return;
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return completed_ >= target; });
}

void SaveQueue::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !items_.empty(); });
            if (items_.empty()) return;  // stopping, and everything queued was done
            item = std::move(items_.front());
            items_.pop_front();
        }
        try {
            item.write();
        } catch (...) {
            // A write reports its own failure; nothing may stop the writes behind it.
        }
        item.write = nullptr;  // what it held goes before the write counts as done
        {
            std::lock_guard guard(mutex_);
            ++completed_;
        }
        done_.notify_all();
    }
}

}  // namespace ordalux
