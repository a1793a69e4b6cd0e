#include "platform/x11/X11EventPump.h"

namespace ordalux {

X11EventPump::X11EventPump(MainLoop& loop, X11Connection& connection) : loop_(loop), x_(connection) {
    watch_ = loop_.watchReadable(x_.fd(), [this] { drain(); });
    // Where the loop cannot watch the descriptor (the virtual clock), a timer polls instead.
    // Where it can, the socket wakes the program only when the server sends something: events
    // xcb read while waiting for a reply never make the socket readable again, so every request
    // that waits for one collects them (X11Connection::collectQueued), which posts a drain.
    if (!watch_) timer_ = loop_.every(pollInterval, pollInterval, [this] { drain(); });
    x_.onEventsQueued = [this] { postDrain(); };
    // What the replies of the start-up read already.
    x_.collectQueued();
}

X11EventPump::~X11EventPump() {
    watch_.cancel();
    timer_.cancel();
    x_.onEventsQueued = nullptr;
}

void X11EventPump::drain() {
    // One batch per turn; the rest in the next turn, after whatever else waits.
    if (x_.dispatchPending()) postDrain();
}

void X11EventPump::postDrain() {
    if (posted_) return;
    posted_ = true;
    std::weak_ptr<bool> alive = alive_;
    loop_.post([this, alive] {
        if (alive.expired()) return;
        posted_ = false;
        drain();
    });
}

}  // namespace ordalux
