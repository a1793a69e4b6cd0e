#pragma once

#include <functional>
#include <memory>

#include "core/async/MainLoop.h"
#include "platform/linux/SystemBusOpener.h"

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
// The system bus is opened off the main loop (SystemBusOpener): the watch begins once the bus
// answers, however late. Without a system bus or logind it watches nothing. The bus is read on
// the main loop (polled on a loop that cannot watch descriptors); the handlers run there.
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

    // Whether logind's sleeps are told, or will be once the system bus answers: false once there
    // is no system bus or no logind, or the bus went away.
    bool isWatching() const { return watching_; }
    // Whether the system bus has not answered yet.
    bool isConnecting() const { return opener_ && opener_->isPending(); }
    // Whether a delay lock is held right now.
    bool holdsLock() const { return lockFd_ >= 0; }

  private:
    struct Watch;
    // Off the loop: the bus's match rules and logind's owner, on the open connection.
    static std::function<void()> prepare(LogindSleep* self, MainLoop& loop,
                                         std::unique_ptr<sdbus::IConnection> connection);
    // On the loop: the watch begins (with no connection: nothing is watched).
    void startWatching(Watch watch);
    void takeLock();
    void releaseLock();
    void prepareForSleep(bool sleeping);
    void stopWatching();

    MainLoop& loop_;
    Handlers handlers_;
    bool watching_ = true;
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
    // Last: it goes first, so that nothing is handed over to a watch that is going.
    std::unique_ptr<SystemBusOpener> opener_;
};

}  // namespace ordalux
