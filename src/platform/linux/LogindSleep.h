#pragma once

#include <functional>
#include <memory>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

namespace ordalux {

class BusNameOwner;
class BusPump;

// Tells before the machine sleeps, from logind on the system bus. logind announces a sleep
// with PrepareForSleep(true) and waits for the programs that hold a delay inhibitor lock (a
// descriptor it handed out) until they close it, a few seconds at most; PrepareForSleep(false)
// follows the wake, or a sleep that did not happen. So a lock is held while awake: the
// program is told of the sleep, makes ready and closes the lock, and takes a new one at wake.
// Only logind's own announcements count: the same signal from another program on the bus,
// even addressed to this one, is ignored.
// Without a system bus or logind it watches nothing. The bus is read on the main loop (polled
// on a loop that cannot watch descriptors); the handlers run there.
class LogindSleep final {
  public:
    struct Handlers {
        // Runs before the lock is released; what it posts to the loop runs first as well.
        std::function<void()> willSleep;
        std::function<void()> didWake;
    };

    LogindSleep(MainLoop& loop, Handlers handlers);
    ~LogindSleep();
    LogindSleep(const LogindSleep&) = delete;
    LogindSleep& operator=(const LogindSleep&) = delete;

    bool isWatching() const { return static_cast<bool>(manager_); }
    // Whether a delay lock is held right now.
    bool holdsLock() const { return lockFd_ >= 0; }

  private:
    void takeLock();
    void releaseLock();
    void prepareForSleep(bool sleeping);
    void stopWatching();

    MainLoop& loop_;
    Handlers handlers_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<BusNameOwner> logind_;
    std::unique_ptr<sdbus::IProxy> manager_;
    std::unique_ptr<BusPump> pump_;
    int lockFd_ = -1;
    bool asking_ = false;    // a lock is on its way
    bool sleeping_ = false;  // between the two announcements
    int releasing_ = 0;      // sleeps whose lock is still to be closed
    bool toldRefusal_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
