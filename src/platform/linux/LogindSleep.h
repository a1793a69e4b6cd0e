#pragma once

#include <functional>
#include <memory>

#include "core/async/MainLoop.h"
#include "platform/linux/LogindBus.h"
#include "platform/linux/RetryPace.h"
#include "platform/linux/SystemBusOpener.h"

namespace sdbus {
class Error;
}  // namespace sdbus

namespace ordalux {

// Tells before the machine sleeps, from logind on the system bus. logind announces a sleep
// with PrepareForSleep(true) and waits for the programs that hold a delay inhibitor lock (a
// descriptor it handed out) until they close it, a few seconds at most; PrepareForSleep(false)
// follows the wake, or a sleep that did not happen. So a lock is held while awake: the
// program is told of the sleep, makes ready and closes the lock, and takes a new one at wake.
// Only logind's own announcements count: the same signal from another program on the bus,
// even addressed to this one, is ignored.
// The system bus is opened off the main loop, and again until it answers (LogindBus): the watch
// begins once the bus answers, however late. Without a system bus it watches nothing; while
// nobody has logind's name it waits for logind, and takes its lock once it comes. A logind that
// comes while a sleep is announced (it restarted, or the bus did) will not tell that sleep's wake:
// the sleep counts as called off, and the wake is told. Should the bus go away, the lock is closed
// at once, and taken again once the bus is back. A lock logind leaves unanswered is asked again,
// further and further apart. The bus is read on the main loop (polled on a loop that cannot watch
// descriptors); the handlers run there.
class LogindSleep final {
  public:
    struct Handlers {
        // Runs before the lock is released; what it posts to the loop runs first as well.
        std::function<void()> willSleep;
        std::function<void()> didWake;
    };

    LogindSleep(MainLoop& loop, Handlers handlers, SystemBusOpener::Connect connect = {});
    ~LogindSleep();
    LogindSleep(const LogindSleep&) = delete;
    LogindSleep& operator=(const LogindSleep&) = delete;

    // Whether logind's sleeps are told, or will be once the system bus answers: false while nothing
    // is at the system bus's address, and while nobody has logind's name.
    bool isWatching() const { return bus_->isWatching(); }
    // Whether the system bus has not answered yet, or not again since it went away.
    bool isConnecting() const { return bus_->isConnecting(); }
    // Whether a delay lock is held right now.
    bool holdsLock() const { return lockFd_ >= 0; }

  private:
    void takeLock();
    void lockRefused(const sdbus::Error& error);
    void releaseLock();
    void prepareForSleep(bool sleeping);
    // The wake, or a sleep called off: a new lock, and the wake told.
    void woke();
    // Takes a lock unless a sleep is under way (its wake takes the next).
    void takeLockWhileAwake();

    MainLoop& loop_;
    Handlers handlers_;
    int lockFd_ = -1;
    bool asking_ = false;    // a lock is on its way
    bool sleeping_ = false;  // between the two announcements
    int releasing_ = 0;      // sleeps whose lock is still to be closed
    bool toldRefusal_ = false;
    RetryPace lockPace_;
    TimerHandle lockRetry_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last: it goes first, so that nothing is told to a watch that is going.
    std::unique_ptr<LogindBus> bus_;
};

}  // namespace ordalux
