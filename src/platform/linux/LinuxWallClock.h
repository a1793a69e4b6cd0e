#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/async/MainLoop.h"
#include "platform/WallClock.h"

namespace ordalux {

class LogindSleep;

// The wall clock of a Linux machine, told by the kernel rather than polled: a timerfd armed on
// CLOCK_REALTIME with TFD_TIMER_CANCEL_ON_SET wakes whenever the wall time jumps (the clock was
// set, or the machine resumed), and the gap between CLOCK_BOOTTIME and CLOCK_MONOTONIC (which
// grows only while the machine is suspended) tells a wake from a step. The zone is TZ when it
// names one, as for every program, else /etc/localtime; a change of /etc/localtime, seen
// through inotify, is a zone change. A sleep is told ahead by logind to a program that holds
// one of its delay locks (LogindSleep), which reports `willSleep`; its wake notice reports
// `wake` when the clock has not told it already (a sleep that logind called off makes no
// jump at all). Without logind (or until the system bus answers, and while it is away) a sleep is
// only seen at wake.
// The descriptors are watched on the main loop; a loop that cannot watch descriptors (the
// virtual clock) gets no clock announcements.
class LinuxWallClock final : public WallClock {
  public:
    // A jump of the suspended time by more than this counts as a sleep.
    static constexpr Duration sleepThreshold = std::chrono::milliseconds(500);

    // Whether to ask logind for notice before the machine sleeps.
    enum class SleepNotice { none, logind };

    explicit LinuxWallClock(MainLoop& loop, SleepNotice sleepNotice = SleepNotice::none);
    ~LinuxWallClock() override;
    LinuxWallClock(const LinuxWallClock&) = delete;
    LinuxWallClock& operator=(const LinuxWallClock&) = delete;

    CalendarZone zone() const override;
    std::uint64_t addChangeObserver(std::function<void(WallClockChange)> handler) override;
    void removeChangeObserver(std::uint64_t token) override;

    // Whether the kernel watches the clock for us (false when the timerfd could not be made).
    bool watchesClock() const { return timerFd_ >= 0; }
    bool watchesZone() const { return inotifyFd_ >= 0; }
    // Whether logind tells of sleeps (or will, once the system bus answers), and whether its
    // delay lock is held right now.
    bool watchesSleep() const;
    bool holdsSleepLock() const;

    // The time the machine has spent suspended since it booted.
    static Duration suspendedTime();

  private:
    bool armTimer();
    void clockReadable();
    void zoneReadable();
    void announce(WallClockChange change);
    void willSleep();
    void didWake();

    MainLoop& loop_;
    int timerFd_ = -1;
    int inotifyFd_ = -1;
    TimerHandle timerWatch_;
    TimerHandle zoneWatch_;
    Duration lastSuspended_{0};
    bool sleeping_ = false;  // told of a sleep, not yet of the wake
    std::unique_ptr<LogindSleep> sleepNotice_;
    std::map<std::uint64_t, std::function<void(WallClockChange)>> observers_;
    std::uint64_t lastToken_ = 0;
};

}  // namespace ordalux
