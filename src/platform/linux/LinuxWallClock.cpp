#include "platform/linux/LinuxWallClock.h"

#include <errno.h>
#include <limits.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "core/automation/CalendarZone.h"
#include "core/base/AppLog.h"
#include "platform/linux/LogindSleep.h"

namespace ordalux {

namespace {

Duration readClock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

Duration LinuxWallClock::suspendedTime() { return readClock(CLOCK_BOOTTIME) - readClock(CLOCK_MONOTONIC); }

LinuxWallClock::LinuxWallClock(MainLoop& loop, SleepNotice sleepNotice)
    : loop_(loop), lastSuspended_(suspendedTime()) {
    timerFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0 && armTimer()) {
        timerWatch_ = loop_.watchReadable(timerFd_, [this] { clockReadable(); });
    } else {
        AppLog::shared().log(std::string("wall clock: clock changes are not watched: ") +
                             std::strerror(errno));
    }
    // The zone is the target of /etc/localtime: watch the folder, since the link is replaced
    // rather than written.
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ >= 0 &&
        inotify_add_watch(inotifyFd_, "/etc", IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) >= 0) {
        zoneWatch_ = loop_.watchReadable(inotifyFd_, [this] { zoneReadable(); });
    } else if (inotifyFd_ >= 0) {
        close(inotifyFd_);
        inotifyFd_ = -1;
    }
    if (sleepNotice == SleepNotice::logind) {
        sleepNotice_ = std::make_unique<LogindSleep>(
            loop_, LogindSleep::Handlers{[this] { willSleep(); }, [this] { didWake(); }});
    }
}

LinuxWallClock::~LinuxWallClock() {
    sleepNotice_.reset();
    timerWatch_.cancel();
    zoneWatch_.cancel();
    if (timerFd_ >= 0) close(timerFd_);
    if (inotifyFd_ >= 0) close(inotifyFd_);
}

bool LinuxWallClock::armTimer() {
    // An absolute expiry far ahead: it never fires, it is only cancelled when the clock is set.
    itimerspec farFuture{};
    farFuture.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farFuture, nullptr) == 0;
}

void LinuxWallClock::clockReadable() {
    std::uint64_t expirations = 0;
    const ssize_t got = read(timerFd_, &expirations, sizeof expirations);
    if (got < 0 && errno != ECANCELED) return;  // EAGAIN: nothing happened after all
    // A cancelled timer stays readable until it is armed again.
    armTimer();
    const Duration suspended = suspendedTime();
    const bool slept = suspended - lastSuspended_ > sleepThreshold;
    lastSuspended_ = suspended;
    if (slept) sleeping_ = false;
    announce(slept ? WallClockChange::wake : WallClockChange::clockStep);
}

bool LinuxWallClock::watchesSleep() const { return sleepNotice_ && sleepNotice_->isWatching(); }

bool LinuxWallClock::holdsSleepLock() const { return sleepNotice_ && sleepNotice_->holdsLock(); }

void LinuxWallClock::willSleep() {
    sleeping_ = true;
    announce(WallClockChange::willSleep);
}

void LinuxWallClock::didWake() {
    // The clock's own jump may have told the wake already; a sleep that was called off told
    // nothing else. The suspended time read here makes the clock's jump, when it comes after,
    // a step rather than a second wake.
    if (!sleeping_) return;
    sleeping_ = false;
    lastSuspended_ = suspendedTime();
    announce(WallClockChange::wake);
}

void LinuxWallClock::zoneReadable() {
    alignas(inotify_event) char buffer[4096];
    bool zoneChanged = false;
    for (;;) {
        const ssize_t got = read(inotifyFd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) {
                const std::string_view name(event->name);
                if (name == "localtime" || name == "timezone") zoneChanged = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (zoneChanged) announce(WallClockChange::zoneChange);
}

void LinuxWallClock::announce(WallClockChange change) {
    auto observers = observers_;  // a handler may remove itself
    for (auto& [token, handler] : observers)
        if (observers_.count(token)) handler(change);
}

CalendarZone LinuxWallClock::zone() const { return CalendarZone::current(); }

std::uint64_t LinuxWallClock::addChangeObserver(std::function<void(WallClockChange)> handler) {
    observers_[++lastToken_] = std::move(handler);
    return lastToken_;
}

void LinuxWallClock::removeChangeObserver(std::uint64_t token) { observers_.erase(token); }

}  // namespace ordalux
