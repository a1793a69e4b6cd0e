#include "platform/linux/LogindSleep.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/base/AppLog.h"
#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"
#include "platform/linux/SystemBusOpener.h"

namespace ordalux {

namespace {
const char* const sleepLogindService = "org.freedesktop.login1";
const char* const sleepLogindPath = "/org/freedesktop/login1";
const char* const sleepLogindInterface = "org.freedesktop.login1.Manager";
constexpr std::chrono::milliseconds sleepInhibitTimeout{2000};
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration sleepBusPollInterval = seconds(1);

}  // namespace

// What is set up off the loop, handed over together.
struct LogindSleep::Watch {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<BusNameOwner> logind;
    std::unique_ptr<sdbus::IProxy> manager;
};

LogindSleep::LogindSleep(MainLoop& loop, Handlers handlers) : loop_(loop), handlers_(std::move(handlers)) {
    opener_ = std::make_unique<SystemBusOpener>(
        loop_, [self = this, loop = &loop_](std::unique_ptr<sdbus::IConnection> connection) {
            return prepare(self, *loop, std::move(connection));
        });
}

std::function<void()> LogindSleep::prepare(LogindSleep* self, MainLoop& loop,
                                           std::unique_ptr<sdbus::IConnection> connection) {
    if (!connection) return [self] { self->startWatching({}); };
    // Shared only to travel in a copyable block; the loop's side takes it whole.
    auto watch = std::make_shared<Watch>();
    try {
        watch->connection = std::move(connection);
        watch->logind = std::make_unique<BusNameOwner>(loop, *watch->connection, sleepLogindService);
        watch->manager = sdbus::createProxy(*watch->connection, sleepLogindService, sleepLogindPath);
        // Runs on the loop only, once the watch is handed over: the connection is read there.
        watch->manager->uponSignal("PrepareForSleep")
            .onInterface(sleepLogindInterface)
            .call([self, manager = watch->manager.get(), logind = watch->logind.get()](bool sleeping) {
                // Any local program may address this signal to us: only logind's is obeyed.
                const sdbus::Message* message = manager->getCurrentlyProcessedMessage();
                if (message && logind->sent(*message)) self->prepareForSleep(sleeping);
            });
        watch->manager->finishRegistration();
    } catch (const sdbus::Error&) {
        return [self] { self->startWatching({}); };
    }
    return [self, watch] { self->startWatching(std::move(*watch)); };
}

void LogindSleep::startWatching(Watch watch) {
    if (!watch.connection) {
        watching_ = false;
        return;
    }
    connection_ = std::move(watch.connection);
    logind_ = std::move(watch.logind);
    manager_ = std::move(watch.manager);
    logind_->follow();
    // Should the system bus go away, nothing more is told.
    pump_ = std::make_unique<BusPump>(loop_, *connection_, sleepBusPollInterval, [this] { stopWatching(); });
    takeLock();
}

LogindSleep::~LogindSleep() {
    opener_.reset();
    *alive_ = false;
    pump_.reset();
    manager_.reset();
    logind_.reset();
    connection_.reset();
    releaseLock();
}

void LogindSleep::stopWatching() {
    watching_ = false;
    if (pump_) pump_->stop();
    // Never inside the library's own dispatch: the connection goes on the loop's next turn.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        pump_.reset();
        manager_.reset();
        logind_.reset();
        connection_.reset();
    });
}

void LogindSleep::takeLock() {
    if (!manager_ || lockFd_ >= 0 || asking_) return;
    asking_ = true;
    try {
        manager_->callMethodAsync("Inhibit")
            .onInterface(sleepLogindInterface)
            .withTimeout(sleepInhibitTimeout)
            .withArguments(std::string("sleep"), std::string("Ordalux"),
                           std::string("Stops learning and calendar polling before the machine sleeps"),
                           std::string("delay"))
            .uponReplyInvoke(
                [this, alive = std::weak_ptr<bool>(alive_)](const sdbus::Error* error, sdbus::UnixFd lock) {
                    if (alive.expired()) return;
                    asking_ = false;
                    if (error) {
                        if (BusNameOwner::meansNobodyThere(*error)) {
                            stopWatching();
                        } else if (!toldRefusal_) {
                            // The sleep is still told, only without waiting for this program.
                            toldRefusal_ = true;
                            AppLog::shared().log("sleep: logind gives no delay lock (" + error->getMessage() +
                                                 ")");
                        }
                        return;
                    }
                    // A lock that arrives once the sleep is announced would only hold it up.
                    if (!sleeping_) lockFd_ = lock.release();
                });
    } catch (const sdbus::Error&) {
        asking_ = false;
    }
}

void LogindSleep::releaseLock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);
    lockFd_ = -1;
}

void LogindSleep::prepareForSleep(bool sleeping) {
    // Told on the loop's next turn, never inside the library's dispatch; a sleep and a wake
    // read in one batch are handled in the order logind sent them.
    loop_.post([this, sleeping, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        sleeping_ = sleeping;
        if (sleeping) {
            if (handlers_.willSleep) handlers_.willSleep();
            // logind waits for the lock to close: it goes once the handlers, and whatever
            // they posted, are done.
            ++releasing_;
            loop_.post([this, alive] {
                if (alive.expired()) return;
                --releasing_;
                releaseLock();
                // A wake told meanwhile left the next lock to be taken here, after this close.
                if (!sleeping_ && releasing_ == 0) takeLock();
            });
        } else {
            // While a sleep's lock is still to be closed, the close takes the next one.
            if (releasing_ == 0) takeLock();
            if (handlers_.didWake) handlers_.didWake();
        }
    });
}

}  // namespace ordalux
