#include "platform/linux/LogindBus.h"

#include <sdbus-c++/sdbus-c++.h>

#include <string>
#include <utility>

#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const linkLogindService = "org.freedesktop.login1";
const char* const linkLogindManagerPath = "/org/freedesktop/login1";
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration logindBusPollInterval = seconds(1);
}  // namespace

// What is set up off the loop, handed over together; it goes in the reverse order.
struct LogindBus::Link {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<BusNameOwner> logind;
    std::unique_ptr<sdbus::IProxy> manager;
    std::shared_ptr<void> watch;
};

LogindBus::LogindBus(MainLoop& loop, Prepare prepare, std::function<void()> mayAsk,
                     SystemBusOpener::Connect connect)
    : loop_(loop), mayAsk_(std::move(mayAsk)) {
    opener_ = std::make_unique<SystemBusOpener>(
        loop_,
        [self = this, loop = &loop_, prepare = std::move(prepare)](
            std::unique_ptr<sdbus::IConnection> connection) -> std::function<void()> {
            if (!connection) return [self] { self->takeOver({}); };
            // Shared only to travel in a copyable block; the loop's side takes it whole.
            auto link = std::make_shared<Link>();
            link->connection = std::move(connection);
            link->logind = std::make_unique<BusNameOwner>(*loop, *link->connection, linkLogindService);
            link->manager = sdbus::createProxy(*link->connection, linkLogindService, linkLogindManagerPath);
            if (prepare) link->watch = prepare(*link->connection, *link->manager, *link->logind);
            link->manager->finishRegistration();
            return [self, link] { self->takeOver(std::move(*link)); };
        },
        std::move(connect));
}

LogindBus::~LogindBus() {
    opener_.reset();
    *alive_ = false;
    closeLink();
}

void LogindBus::takeOver(Link link) {
    if (!link.connection) {
        ended_ = true;
        return;
    }
    connection_ = std::move(link.connection);
    logind_ = std::move(link.logind);
    manager_ = std::move(link.manager);
    watch_ = std::move(link.watch);
    // Should the system bus go away, nothing more is told.
    pump_ = std::make_unique<BusPump>(loop_, *connection_, logindBusPollInterval, [this] { lost(); });
    logind_->follow(*pump_, [this, alive = std::weak_ptr<bool>(alive_)] {
        // A new logind (a restart) is asked on the loop's next turn, never inside the library's
        // dispatch.
        loop_.post([this, alive] {
            if (!alive.expired() && !ended_ && mayAsk_) mayAsk_();
        });
    });
    if (!logind_->isAway() && mayAsk_) mayAsk_();
}

void LogindBus::lost() {
    ended_ = true;
    if (pump_) pump_->stop();
    // Never inside the library's own dispatch: the connection goes on the loop's next turn.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) closeLink();
    });
}

void LogindBus::closeLink() {
    pump_.reset();
    watch_.reset();
    manager_.reset();
    logind_.reset();
    connection_.reset();
}

bool LogindBus::isWatching() const { return !ended_ && !logindAway(); }

bool LogindBus::logindAway() const { return logind_ && logind_->isAway(); }

bool LogindBus::logindThere() const { return logind_ && logind_->hasOwner(); }

bool LogindBus::isLookingUpOwner() const { return logind_ && logind_->isAsking(); }

sdbus::IProxy* LogindBus::manager() const { return ended_ ? nullptr : manager_.get(); }

void LogindBus::awaitReply() {
    if (pump_ && !ended_) pump_->awaitReply();
}

}  // namespace ordalux
