#include "platform/x11/X11EventPump.h"

namespace ordalux {

X11EventPump::X11EventPump(MainLoop& loop, X11Connection& connection) : loop_(loop), x_(connection) {
    watch_ = loop_.watchReadable(x_.fd(), [this] { drain(); });
    // Events xcb read while waiting for a reply never make the socket readable again, so a
    // slow timer stays on even where the descriptor is watched.
    timer_ = loop_.every(watch_ ? pollInterval * 4 : pollInterval, pollInterval, [this] { drain(); });
    std::weak_ptr<bool> alive = alive_;
    x_.onEventsQueued = [this, alive] {
        if (posted_) return;
        posted_ = true;
        loop_.post([this, alive] {
            if (alive.expired()) return;
            posted_ = false;
            drain();
        });
    };
}

X11EventPump::~X11EventPump() {
    watch_.cancel();
    timer_.cancel();
    x_.onEventsQueued = nullptr;
}

void X11EventPump::drain() { x_.dispatchPending(); }

}  // namespace ordalux
