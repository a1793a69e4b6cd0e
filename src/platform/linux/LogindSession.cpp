#include "platform/linux/LogindSession.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"
#include "platform/linux/SystemBusOpener.h"

namespace ordalux {

namespace {
const char* const logindService = "org.freedesktop.login1";
const char* const logindManagerPath = "/org/freedesktop/login1";
const char* const logindManagerInterface = "org.freedesktop.login1.Manager";
const char* const logindSessionInterface = "org.freedesktop.login1.Session";
constexpr std::chrono::milliseconds logindCallTimeout{500};
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration sessionPollInterval = seconds(1);

}  // namespace

// What is set up off the loop, handed over together.
struct LogindSession::Watch {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<BusNameOwner> logind;
    std::unique_ptr<sdbus::IProxy> manager;
    std::unique_ptr<void, std::function<void(void*)>> changes;
};

LogindSession::LogindSession(MainLoop& loop, std::function<void()> onBecameActive)
    : loop_(loop), onBecameActive_(std::move(onBecameActive)), retryDelay_(BusNameOwner::firstRetry) {
    if (const char* id = std::getenv("XDG_SESSION_ID")) environmentSession_ = id;
    opener_ = std::make_unique<SystemBusOpener>(
        loop_, [self = this, loop = &loop_](std::unique_ptr<sdbus::IConnection> connection) {
            return prepare(self, *loop, std::move(connection));
        });
}

std::function<void()> LogindSession::prepare(LogindSession* self, MainLoop& loop,
                                             std::unique_ptr<sdbus::IConnection> connection) {
    if (!connection) return [self] { self->startWatching({}); };
    // Shared only to travel in a copyable block; the loop's side takes it whole.
    auto watch = std::make_shared<Watch>();
    try {
        watch->connection = std::move(connection);
        watch->logind = std::make_unique<BusNameOwner>(loop, *watch->connection, logindService);
        watch->manager = sdbus::createProxy(*watch->connection, logindService, logindManagerPath);
        // Every session's changes, since this one's path is not known yet: there are few of
        // them, and only this session's count. Runs on the loop only, once the watch is handed
        // over: the connection is read there.
        watch->changes = watch->connection->addMatch(
            std::string("type='signal',sender='") + logindService +
                "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',arg0='" +
                logindSessionInterface + "'",
            [self, logind = watch->logind.get()](sdbus::Message& message) {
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
    } catch (const sdbus::Error&) {
        return [self] { self->startWatching({}); };
    }
    return [self, watch] { self->startWatching(std::move(*watch)); };
}

void LogindSession::startWatching(Watch watch) {
    if (!watch.connection) {
        watching_ = false;
        return;
    }
    connection_ = std::move(watch.connection);
    logind_ = std::move(watch.logind);
    manager_ = std::move(watch.manager);
    changes_ = std::move(watch.changes);
    logind_->follow();
    // Should the system bus go away, nothing more is told.
    pump_ = std::make_unique<BusPump>(loop_, *connection_, sessionPollInterval, [this] { stopWatching(); });
    askBySessionProcess();
}

LogindSession::~LogindSession() {
    opener_.reset();
    *alive_ = false;
    retry_.cancel();
    pump_.reset();
    changes_.reset();
    manager_.reset();
    logind_.reset();
    connection_.reset();
}

void LogindSession::askBySessionProcess() {
    if (!manager_) return;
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
    // One lookup at a time: the next is planned only once this one has failed.
    try {
        manager_->callMethodAsync(method)
            .onInterface(logindManagerInterface)
            .withTimeout(logindCallTimeout)
            .withArguments(argument)
            .uponReplyInvoke([this, whenRefused, alive = std::weak_ptr<bool>(alive_)](
                                 const sdbus::Error* error, sdbus::ObjectPath path) {
                if (alive.expired()) return;
                asking_ = false;
                if (!error) {
                    sessionPath_ = path;
                } else if (BusNameOwner::meansNobodyThere(*error)) {
                    stopWatching();
                } else {
                    (this->*whenRefused)();
                }
            });
        asking_ = true;
        pump_->awaitReply();
    } catch (const sdbus::Error&) {
        askLater();
    }
}

void LogindSession::askLater() {
    retry_ = loop_.after(retryDelay_, [this] { askBySessionProcess(); });
    retryDelay_ = std::min(retryDelay_ * 2, BusNameOwner::longestRetry);
}

void LogindSession::stopWatching() {
    watching_ = false;
    retry_.cancel();
    if (pump_) pump_->stop();
    // Never inside the library's own dispatch: the connection goes on the loop's next turn.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        pump_.reset();
        changes_.reset();
        manager_.reset();
        logind_.reset();
        connection_.reset();
    });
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
