#include "platform/linux/LogindSession.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const logindService = "org.freedesktop.login1";
const char* const logindManagerPath = "/org/freedesktop/login1";
const char* const logindManagerInterface = "org.freedesktop.login1.Manager";
const char* const logindSessionInterface = "org.freedesktop.login1.Session";
constexpr std::chrono::milliseconds logindCallTimeout{500};
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration sessionPollInterval = seconds(1);

// The object path of this process's session, empty when logind does not know one.
std::string logindSessionPath(sdbus::IConnection& bus) {
    auto manager = sdbus::createProxy(bus, logindService, logindManagerPath);
    sdbus::ObjectPath path;
    try {
        manager->callMethod("GetSessionByPID")
            .onInterface(logindManagerInterface)
            .withTimeout(logindCallTimeout)
            .withArguments(static_cast<std::uint32_t>(::getpid()))
            .storeResultsTo(path);
        return path;
    } catch (const sdbus::Error&) {
    }
    // A process started outside the session (a user service) still belongs to the user's
    // graphical session, which the environment names.
    const char* id = std::getenv("XDG_SESSION_ID");
    if (!id || !*id) return {};
    try {
        manager->callMethod("GetSession")
            .onInterface(logindManagerInterface)
            .withTimeout(logindCallTimeout)
            .withArguments(std::string(id))
            .storeResultsTo(path);
        return path;
    } catch (const sdbus::Error&) {
        return {};
    }
}
}  // namespace

LogindSession::LogindSession(MainLoop& loop, std::function<void()> onBecameActive)
    : loop_(loop), onBecameActive_(std::move(onBecameActive)) {
    try {
        connection_ = sdbus::createSystemBusConnection();
        const std::string path = logindSessionPath(*connection_);
        if (path.empty()) return;
        logind_ = std::make_unique<BusNameOwner>(loop_, *connection_, logindService);
        logind_->follow();
        session_ = sdbus::createProxy(*connection_, logindService, path);
        session_->uponSignal("PropertiesChanged")
            .onInterface("org.freedesktop.DBus.Properties")
            .call([this](const std::string& interface, const std::map<std::string, sdbus::Variant>& changed,
                         const std::vector<std::string>&) {
                if (interface != logindSessionInterface) return;
                const auto it = changed.find("Active");
                if (it == changed.end() || !it->second.containsValueOfType<bool>()) return;
                // Any local program may address this signal to us: only logind's counts.
                const sdbus::Message* message = session_->getCurrentlyProcessedMessage();
                if (!message || !logind_->sent(*message)) return;
                propertiesChanged(it->second.get<bool>());
            });
        session_->finishRegistration();
    } catch (const sdbus::Error&) {
        session_.reset();
        logind_.reset();
        connection_.reset();
        return;
    }
    watching_ = true;
    // Should the system bus go away, nothing more is told.
    pump_ =
        std::make_unique<BusPump>(loop_, *connection_, sessionPollInterval, [this] { watching_ = false; });
}

LogindSession::~LogindSession() {
    *alive_ = false;
    pump_.reset();
    session_.reset();
    logind_.reset();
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
