#pragma once

#include <functional>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
}  // namespace sdbus

namespace ordalux {

// Reads a bus connection on the main loop: whenever its descriptor is readable (polled on a
// loop that cannot watch descriptors), a bounded batch of messages is dispatched, and what is
// left waits for a later turn, after the work already due. So a neighbour who floods the bus
// with signals delays the rest of the program by one batch at a time, never by the whole flood.
class BusPump final {
  public:
    // Messages dispatched per turn of the loop: well under a millisecond's work.
    static constexpr int batchLimit = 64;

    // `lost` runs once the connection fails (the bus went away), after the pump stopped; it
    // runs outside the bus library's dispatch and must not destroy the pump.
    BusPump(MainLoop& loop, sdbus::IConnection& connection, Duration pollInterval,
            std::function<void()> lost);
    ~BusPump();
    BusPump(const BusPump&) = delete;
    BusPump& operator=(const BusPump&) = delete;

    // Reads nothing more; safe inside the bus library's dispatch.
    void stop();

    // After sending a call that awaits its reply: the bus library fails such a call when its
    // time is up only as it reads the bus, and a loop that watches the descriptor reads it only
    // when data comes. So the bus is read at the call's deadline too (a polled bus is read every
    // interval anyway).
    void awaitReply();

  private:
    void pump();

    MainLoop& loop_;
    sdbus::IConnection& connection_;
    std::function<void()> lost_;
    TimerHandle watch_;
    TimerHandle poll_;
    TimerHandle rest_;      // the next batch, while one is left over
    TimerHandle deadline_;  // the earliest deadline of a call awaiting its reply
    bool stopped_ = false;
};

}  // namespace ordalux
