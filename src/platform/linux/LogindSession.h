#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"
#include "platform/linux/SystemBusOpener.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

namespace ordalux {

class BusNameOwner;
class BusPump;

// Tells when the user's login session becomes active again (after a switch of users or a
// return to this seat), from logind's session object on the system bus. The system bus is
// opened off the main loop (SystemBusOpener); then logind is asked which session this process
// belongs to, by its process id, else by the session the environment names. Should neither
// answer, it is asked again, without waiting for the reply, paced as the lookup of logind's
// owner (BusNameOwner) is, until it answers: the session is watched from that answer on.
// Without a system bus or logind it watches nothing and says so through `isWatching()`. Only
// logind's own signals count, not the same signal from another program on the bus. The bus is
// read on the main loop; the callback runs there.
class LogindSession final {
  public:
    LogindSession(MainLoop& loop, std::function<void()> onBecameActive);
    ~LogindSession();
    LogindSession(const LogindSession&) = delete;
    LogindSession& operator=(const LogindSession&) = delete;

    // Whether the session is watched, or will be once the system bus and logind answer: false
    // once there is no system bus or no logind, or the bus went away.
    bool isWatching() const { return watching_; }
    // Whether logind has named this process's session.
    bool knowsSession() const { return !sessionPath_.empty(); }
    // Whether a lookup of the session awaits logind's answer.
    bool isAsking() const { return asking_; }

  private:
    struct Watch;
    // Off the loop: the bus's match rules and logind's owner, on the open connection.
    static std::function<void()> prepare(LogindSession* self, MainLoop& loop,
                                         std::unique_ptr<sdbus::IConnection> connection);
    // On the loop: the watch begins (with no connection: nothing is watched).
    void startWatching(Watch watch);
    void askBySessionProcess();
    void askBySessionID();
    // Asks logind for the session by `method`; a refusal goes on with `whenRefused`.
    template <typename Argument>
    void ask(const char* method, const Argument& argument, void (LogindSession::*whenRefused)());
    void askLater();
    void propertiesChanged(bool active);
    void stopWatching();

    MainLoop& loop_;
    std::function<void()> onBecameActive_;
    // The session the environment names (XDG_SESSION_ID), for a process started outside it.
    std::string environmentSession_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<BusNameOwner> logind_;
    std::unique_ptr<sdbus::IProxy> manager_;
    std::unique_ptr<void, std::function<void(void*)>> changes_;
    std::unique_ptr<BusPump> pump_;
    std::string sessionPath_;  // empty until logind names it
    Duration retryDelay_;
    TimerHandle retry_;
    bool watching_ = true;
    bool asking_ = false;
    bool active_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<SystemBusOpener> opener_;
};

}  // namespace ordalux
