#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"
#include "platform/linux/LogindBus.h"
#include "platform/linux/RetryPace.h"
#include "platform/linux/SystemBusOpener.h"

namespace ordalux {

// Tells when the user's login session becomes active again (after a switch of users or a
// return to this seat), from logind's session object on the system bus. The system bus is
// opened off the main loop, and again until it answers (LogindBus); then logind is asked which
// session this process belongs to, by its process id, else by the session the environment names.
// Should neither answer, it is asked again, without waiting for the reply, paced as the lookup of
// logind's owner (BusNameOwner) is, until it answers: the session is watched from that answer on.
// While nobody has logind's name nothing is asked; a logind that comes (again) is asked at once,
// and so is the bus that comes back after it went away.
// logind's word that the process has no session, with none named by the environment, ends the
// asking: a process's session does not change. Without a system bus, or without a session, it
// watches nothing and says so through `isWatching()`. Only logind's own signals count, not the
// same signal from another program on the bus. The bus is read on the main loop; the callback
// runs there.
class LogindSession final {
  public:
    LogindSession(MainLoop& loop, std::function<void()> onBecameActive,
                  SystemBusOpener::Connect connect = {});
    ~LogindSession();
    LogindSession(const LogindSession&) = delete;
    LogindSession& operator=(const LogindSession&) = delete;

    // Whether the session is watched, or will be once the system bus and logind answer: false
    // while nothing is at the system bus's address, while nobody has logind's name, and once
    // logind said that this process has no session.
    bool isWatching() const { return !noSession_ && bus_->isWatching(); }
    // Whether the system bus has not answered yet, or not again since it went away.
    bool isConnecting() const { return bus_->isConnecting(); }
    // Whether logind has named this process's session.
    bool knowsSession() const { return !sessionPath_.empty(); }
    // Whether a lookup of the session awaits logind's answer.
    bool isAsking() const { return asking_; }

  private:
    // Asks for the session unless it is known, asked or not to be had, or logind is away.
    void lookUp();
    void askBySessionID();
    // Asks logind for the session by `method`; a refusal goes on with `whenRefused`.
    template <typename Argument>
    void ask(const char* method, const Argument& argument, void (LogindSession::*whenRefused)());
    void askLater();
    void logindMayBeAsked();
    void propertiesChanged(bool active);

    MainLoop& loop_;
    std::function<void()> onBecameActive_;
    // The session the environment names (XDG_SESSION_ID), for a process started outside it.
    std::string environmentSession_;
    std::string sessionPath_;          // empty until logind names it
    bool noSessionByProcess_ = false;  // logind said the process itself is in no session
    bool noSession_ = false;           // nor is there one to fall back to: nothing to watch
    RetryPace pace_;
    TimerHandle retry_;
    bool asking_ = false;
    bool active_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last: it goes first, so that nothing is told to a watch that is going.
    std::unique_ptr<LogindBus> bus_;
};

}  // namespace ordalux
