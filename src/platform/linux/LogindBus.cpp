#include "platform/linux/LogindBus.h"

#include <sdbus-c++/sdbus-c++.h>

#include <mutex>
#include <string>
#include <utility>

#include "core/base/AppLog.h"
#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const linkLogindService = "org.freedesktop.login1";
const char* const linkLogindManagerPath = "/org/freedesktop/login1";
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration logindBusPollInterval = seconds(1);

// What the log said of the system bus. Each watch has a connection of its own, and loses it with
// the others: the bus that goes is told once, and its return once no watch is without it.
struct SystemBusWord {
    std::mutex mutex;
    int watches = 0;    // alive
    int unreached = 0;  // of them, those that found the bus gone and have not reached it since
    bool told = false;  // that it cannot be reached, not yet that it is reached again
};

SystemBusWord& systemBusWord() {
    static SystemBusWord word;
    return word;
}
}  // namespace

// What is set up off the loop, handed over together; it goes in the reverse order.
struct LogindBus::Link {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<BusNameOwner> logind;
    std::unique_ptr<sdbus::IProxy> manager;
    std::shared_ptr<void> watch;
};

LogindBus::LogindBus(MainLoop& loop, Prepare prepare, std::function<void()> mayAsk,
                     std::function<void()> lost, SystemBusOpener::Connect connect)
    : loop_(loop), mayAsk_(std::move(mayAsk)), lost_(std::move(lost)) {
    {
        auto& word = systemBusWord();
        std::lock_guard lock(word.mutex);
        ++word.watches;
    }
    opener_ = std::make_unique<SystemBusOpener>(
        loop_,
        [self = this, loop = &loop_, prepare = std::move(prepare)](
            std::unique_ptr<sdbus::IConnection> connection) -> std::function<void()> {
            // Shared only to travel in a copyable block; the loop's side takes it whole.
            auto link = std::make_shared<Link>();
            link->connection = std::move(connection);
            link->logind = std::make_unique<BusNameOwner>(*loop, *link->connection, linkLogindService);
            link->manager = sdbus::createProxy(*link->connection, linkLogindService, linkLogindManagerPath);
            if (prepare) link->watch = prepare(*link->connection, *link->manager, *link->logind);
            link->manager->finishRegistration();
            return [self, link] { self->takeOver(std::move(*link)); };
        },
        std::move(connect),
        [this](const SystemBusOpener::Failure& failure) {
            nothingThere_ = failure.nothingThere;
            unreached(failure.reason);
        });
}

LogindBus::~LogindBus() {
    opener_.reset();
    *alive_ = false;
    closeLink();
    auto& word = systemBusWord();
    std::lock_guard lock(word.mutex);
    --word.watches;
    if (word.watches == 0) {
        // The next watch starts afresh.
        word.unreached = 0;
        word.told = false;
    } else if (unreached_ && --word.unreached == 0 && word.told) {
        // The watches left have the bus.
        word.told = false;
        AppLog::shared().log("system bus: reached again");
    }
}

void LogindBus::takeOver(Link link) {
    connection_ = std::move(link.connection);
    logind_ = std::move(link.logind);
    manager_ = std::move(link.manager);
    watch_ = std::move(link.watch);
    linked_ = true;
    nothingThere_ = false;
    reached();
    pump_ =
        std::make_unique<BusPump>(loop_, *connection_, logindBusPollInterval, [this] { connectionLost(); });
    logind_->follow(*pump_, [this, alive = std::weak_ptr<bool>(alive_)] {
        // A new logind (a restart) is asked on the loop's next turn, never inside the library's
        // dispatch.
        loop_.post([this, alive] {
            if (!alive.expired() && linked_ && mayAsk_) mayAsk_();
        });
    });
    if (!logind_->isAway() && mayAsk_) mayAsk_();
}

void LogindBus::connectionLost() {
    linked_ = false;
    // Never inside the library's own dispatch, nor under the pump that told: the watch is told,
    // and the connection goes, on the loop's next turn.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        unreached("the connection was lost");
        if (lost_) lost_();
        closeLink();
        if (opener_) opener_->openAgain();
    });
}

void LogindBus::unreached(const std::string& reason) {
    auto& word = systemBusWord();
    std::lock_guard lock(word.mutex);
    if (!unreached_) {
        unreached_ = true;
        ++word.unreached;
    }
    if (word.told) return;
    word.told = true;
    AppLog::shared().log("system bus: cannot be reached (" + reason +
                         "); sleep and session notices are off until it is");
}

void LogindBus::reached() {
    auto& word = systemBusWord();
    std::lock_guard lock(word.mutex);
    if (!unreached_) return;
    unreached_ = false;
    if (--word.unreached > 0 || !word.told) return;
    word.told = false;
    AppLog::shared().log("system bus: reached again");
}

void LogindBus::closeLink() {
    pump_.reset();
    watch_.reset();
    manager_.reset();
    logind_.reset();
    connection_.reset();
}

bool LogindBus::isWatching() const { return !nothingThere_ && !logindAway(); }

bool LogindBus::logindAway() const { return logind_ && logind_->isAway(); }

bool LogindBus::logindThere() const { return logind_ && logind_->hasOwner(); }

bool LogindBus::isLookingUpOwner() const { return logind_ && logind_->isAsking(); }

sdbus::IProxy* LogindBus::manager() const { return linked_ ? manager_.get() : nullptr; }

void LogindBus::awaitReply() {
    if (pump_ && linked_) pump_->awaitReply();
}

}  // namespace ordalux
