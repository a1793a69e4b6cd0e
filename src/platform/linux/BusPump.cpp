#include "platform/linux/BusPump.h"

#include <sdbus-c++/sdbus-c++.h>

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
