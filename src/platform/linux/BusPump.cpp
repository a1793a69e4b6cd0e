#include "platform/linux/BusPump.h"

#include <sdbus-c++/sdbus-c++.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace ordalux {

BusPump::BusPump(MainLoop& loop, sdbus::IConnection& connection, Duration pollInterval,
                 std::function<void()> lost)
    : loop_(loop), connection_(connection), lost_(std::move(lost)) {
    watch_ = loop_.watchReadable(connection_.getEventLoopPollData().fd, [this] { pump(); });
    if (!watch_) poll_ = loop_.every(pollInterval, pollInterval, [this] { pump(); });
}

BusPump::~BusPump() { stop(); }

void BusPump::stop() {
    stopped_ = true;
    watch_.cancel();
    poll_.cancel();
    rest_.cancel();
    deadline_.cancel();
}

void BusPump::awaitReply() {
    if (stopped_ || !watch_) return;
    std::uint64_t deadline = 0;
    try {
        deadline = connection_.getEventLoopPollData().timeout_usec;
    } catch (const sdbus::Error&) {
        return;
    }
    deadline_.cancel();
    if (deadline == std::numeric_limits<std::uint64_t>::max()) return;
    // The library's deadlines are on the monotonic clock, in microseconds.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUsec =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
    const Duration delay =
        deadline > nowUsec ? std::chrono::microseconds(deadline - nowUsec) : Duration::zero();
    // Once read, the next deadline of the calls still awaiting theirs.
    deadline_ = loop_.after(delay, [this] {
        pump();
        awaitReply();
    });
}

void BusPump::pump() {
    for (int handled = 0; handled < batchLimit; ++handled) {
        if (stopped_) return;
        try {
            if (!connection_.processPendingRequest()) return;
        } catch (const sdbus::Error&) {
            stop();
            if (lost_) lost_();
            return;
        }
    }
    // The library may hold messages it has read already, which the descriptor no longer
    // shows: the rest is read on a turn of its own.
    if (!stopped_ && !rest_.isActive()) rest_ = loop_.after(Duration::zero(), [this] { pump(); });
}

}  // namespace ordalux
