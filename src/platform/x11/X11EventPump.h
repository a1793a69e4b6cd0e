#pragma once

#include "core/async/MainLoop.h"
#include "platform/x11/X11Connection.h"

namespace ordalux {

// Brings the connection's events to the main loop: dispatches them whenever the socket has
// data (where the loop can watch descriptors; on a timer where it cannot), and soon after a
// wait inside a request read events for others. Handlers therefore always run on the main
// loop, and an idle program is not woken by the pump. Events come in bounded batches, one per
// turn of the loop, so other work gets its turn while a flood of them lasts.
class X11EventPump {
  public:
    static constexpr Duration pollInterval = seconds(0.05);

    X11EventPump(MainLoop& loop, X11Connection& connection);
    ~X11EventPump();
    X11EventPump(const X11EventPump&) = delete;
    X11EventPump& operator=(const X11EventPump&) = delete;

    // Dispatches one batch of what is read or waiting now, and posts the next batch when
    // events are left (tests call it after a round trip, then run the loop).
    void drain();
    bool watchesDescriptor() const { return static_cast<bool>(watch_); }

  private:
    void postDrain();

    MainLoop& loop_;
    X11Connection& x_;
    TimerHandle watch_;
    TimerHandle timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool posted_ = false;
};

}  // namespace ordalux
