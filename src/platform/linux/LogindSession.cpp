#include "platform/linux/LogindSession.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const logindService = "org.freedesktop.login1";
const char* const logindManagerInterface = "org.freedesktop.login1.Manager";
const char* const logindSessionInterface = "org.freedesktop.login1.Session";
// logind's word that the process, or the session asked for, has no session: its final answer.
const char* const logindNoSessionForProcess = "org.freedesktop.login1.NoSessionForPID";
const char* const logindNoSuchSession = "org.freedesktop.login1.NoSuchSession";
constexpr std::chrono::milliseconds logindCallTimeout{500};
}  // namespace

LogindSession::LogindSession(MainLoop& loop, std::function<void()> onBecameActive,
                             SystemBusOpener::Connect connect)
    : loop_(loop), onBecameActive_(std::move(onBecameActive)) {
    if (const char* id = std::getenv("XDG_SESSION_ID")) environmentSession_ = id;
    bus_ = std::make_unique<LogindBus>(
        loop_,
        [self = this](sdbus::IConnection& connection, sdbus::IProxy&,
                      const BusNameOwner& logind) -> std::shared_ptr<void> {
            // Every session's changes, since this one's path is not known yet: there are few of
            // them, and only this session's count. Runs on the loop only, once the watch is handed
            // over: the connection is read there.
            return connection.addMatch(
                std::string("type='signal',sender='") + logindService +
                    "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='" +
                    logindSessionInterface + "'",
                [self, logind = &logind](sdbus::Message& message) {
                    if (self->sessionPath_.empty() || message.getPath() != self->sessionPath_) return;
                    // Any local program may address this signal to us: only logind's counts.
                    if (!logind->sent(message)) return;
                    std::string interface;
                    std::map<std::string, sdbus::Variant> changed;
                    try {
                        message >> interface >> changed;
                    } catch (const sdbus::Error&) {
                        return;
                    }
                    if (interface != logindSessionInterface) return;
                    const auto it = changed.find("Active");
                    if (it == changed.end() || !it->second.containsValueOfType<bool>()) return;
                    self->propertiesChanged(it->second.get<bool>());
                });
        },
        [this] { logindMayBeAsked(); },
        [this] {
            // The bus went: a lookup under way gets no answer. The session, once known, stays this
            // process's; the rest is asked of the bus that comes.
            asking_ = false;
            retry_.cancel();
        },
        std::move(connect));
}

LogindSession::~LogindSession() {
    *alive_ = false;
    retry_.cancel();
    bus_.reset();
}

void LogindSession::logindMayBeAsked() {
    if (asking_) return;
    // A logind that comes (again) is asked at once, and starts afresh.
    retry_.cancel();
    pace_.reset();
    lookUp();
}

void LogindSession::lookUp() {
    if (knowsSession() || noSession_ || asking_ || !bus_->manager() || bus_->logindAway()) return;
    if (noSessionByProcess_) {
        askBySessionID();
        return;
    }
    ask("GetSessionByPID", static_cast<std::uint32_t>(::getpid()), &LogindSession::askBySessionID);
}

void LogindSession::askBySessionID() {
    // A process started outside the session (a user service) still belongs to the user's
    // graphical session, which the environment names.
    if (environmentSession_.empty()) {
        askLater();
        return;
    }
    ask("GetSession", environmentSession_, &LogindSession::askLater);
}

template <typename Argument>
void LogindSession::ask(const char* method, const Argument& argument, void (LogindSession::*whenRefused)()) {
    sdbus::IProxy* manager = bus_->manager();
    if (!manager) return;
    // One lookup at a time: the next is planned only once this one has failed.
    try {
        manager->callMethodAsync(method)
            .onInterface(logindManagerInterface)
            .withTimeout(logindCallTimeout)
            .withArguments(argument)
            .uponReplyInvoke([this, whenRefused, alive = std::weak_ptr<bool>(alive_)](
                                 const sdbus::Error* error, sdbus::ObjectPath path) {
                if (alive.expired()) return;
                asking_ = false;
                if (!error) {
                    sessionPath_ = path;
                    return;
                }
                const std::string& name = error->getName();
                if (BusNameOwner::meansNobodyThere(*error)) {
                    // logind left: asked of the next one once it comes.
                    if (bus_->logindThere()) askLater();
                    return;
                }
                if (name == logindNoSessionForProcess) {
                    noSessionByProcess_ = true;
                    if (environmentSession_.empty()) noSession_ = true;
                } else if (name == logindNoSuchSession) {
                    noSession_ = true;
                }
                if (!noSession_) (this->*whenRefused)();
            });
        asking_ = true;
        bus_->awaitReply();
    } catch (const sdbus::Error&) {
        askLater();
    }
}

void LogindSession::askLater() {
    retry_ = loop_.after(pace_.next(), [this] { lookUp(); });
}

void LogindSession::propertiesChanged(bool active) {
    const bool becameActive = active && !active_;
    active_ = active;
    // Told on the loop's next turn, never inside the library's dispatch.
    if (becameActive && onBecameActive_)
        loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired() && onBecameActive_) onBecameActive_();
        });
}

}  // namespace ordalux
