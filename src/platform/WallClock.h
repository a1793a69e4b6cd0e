#pragma once

#include <cstdint>
#include <functional>

namespace ordalux {

class CalendarZone;

// Why the wall clock jumped: the machine woke from sleep, the clock was set (by the user or
// by time synchronisation), or the time zone changed; `willSleep` comes just before the
// machine sleeps (the wall time has not jumped yet).
enum class WallClockChange { wake, clockStep, zoneChange, willSleep };

// What the system tells about the wall clock beyond its reading (MainLoop::wallNow): the
// user's time zone and the moments the wall time jumped.
class WallClock {
  public:
    virtual ~WallClock() = default;

    // The user's current calendar zone, read at each call.
    virtual CalendarZone zone() const = 0;
    // The handler runs on the main thread after each jump; the token removes it again.
    virtual std::uint64_t addChangeObserver(std::function<void(WallClockChange)> handler) = 0;
    virtual void removeChangeObserver(std::uint64_t token) = 0;
};

}  // namespace ordalux
