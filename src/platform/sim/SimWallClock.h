#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "platform/WallClock.h"

namespace ordalux {

// The wall clock of the simulated machine, on the loop's virtual clock. It can sleep (wall time
// passes while the monotonic clock, and so every pending timer, stands still, as on Linux),
// be stepped, and change zone; each jump is announced on the next turn of the loop.
class SimWallClock final : public WallClock {
  public:
    SimWallClock(ManualMainLoop& loop, CalendarZone zone) : loop_(loop), zone_(std::move(zone)) {}
    SimWallClock(const SimWallClock&) = delete;
    SimWallClock& operator=(const SimWallClock&) = delete;

    CalendarZone zone() const override { return zone_; }
    std::uint64_t addChangeObserver(std::function<void(WallClockChange)> handler) override {
        observers_[++lastToken_] = std::move(handler);
        return lastToken_;
    }
    void removeChangeObserver(std::uint64_t token) override { observers_.erase(token); }

    // The machine sleeps for `d` and wakes.
    void sleep(Duration d) {
        announce(WallClockChange::willSleep);
        loop_.setWallNow(loop_.wallNow() + std::chrono::duration_cast<Date::duration>(d));
        announce(WallClockChange::wake);
    }
    // The clock is set forward (positive) or back (negative).
    void step(Duration delta) {
        loop_.setWallNow(loop_.wallNow() + std::chrono::duration_cast<Date::duration>(delta));
        announce(WallClockChange::clockStep);
    }
    // The wall clock moves without any announcement (a clock that drifts, a lost notification).
    void stepSilently(Duration delta) {
        loop_.setWallNow(loop_.wallNow() + std::chrono::duration_cast<Date::duration>(delta));
    }
    void setZone(CalendarZone zone) {
        zone_ = std::move(zone);
        announce(WallClockChange::zoneChange);
    }
    std::size_t observerCount() const { return observers_.size(); }

  private:
    void announce(WallClockChange change) {
        loop_.post([this, change] {
            auto observers = observers_;  // a handler may remove itself
            for (auto& [token, handler] : observers)
                if (observers_.count(token)) handler(change);
        });
    }

    ManualMainLoop& loop_;
    CalendarZone zone_;
    std::map<std::uint64_t, std::function<void(WallClockChange)>> observers_;
    std::uint64_t lastToken_ = 0;
};

}  // namespace ordalux
