#include "platform/linux/LogindSleep.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/base/AppLog.h"
#include "platform/linux/BusPump.h"
#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const sleepLogindService = "org.freedesktop.login1";
const char* const sleepLogindPath = "/org/freedesktop/login1";
const char* const sleepLogindInterface = "org.freedesktop.login1.Manager";
constexpr std::chrono::milliseconds sleepInhibitTimeout{2000};
// A loop that cannot watch the bus's descriptor (the virtual clock) reads it this often.
constexpr Duration sleepBusPollInterval = seconds(1);

// logind is not on this bus at all: nothing will ever be told.
bool meansNoLogind(const sdbus::Error& error) {
    const std::string& name = error.getName();
    return name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           name == "org.freedesktop.DBus.Error.NameHasNoOwner";
}
}  // namespace

LogindSleep::LogindSleep(MainLoop& loop, Handlers handlers) : loop_(loop), handlers_(std::move(handlers)) {
    try {
        connection_ = sdbus::createSystemBusConnection();
        logind_ = std::make_unique<BusNameOwner>(loop_, *connection_, sleepLogindService);
        manager_ = sdbus::createProxy(*connection_, sleepLogindService, sleepLogindPath);
        manager_->uponSignal("PrepareForSleep").onInterface(sleepLogindInterface).call([this](bool sleeping) {
            // Any local program may address this signal to us: only logind's is obeyed.
            const sdbus::Message* message = manager_->getCurrentlyProcessedMessage();
            if (message && logind_->sent(*message)) prepareForSleep(sleeping);
        });
        manager_->finishRegistration();
    } catch (const sdbus::Error&) {
        manager_.reset();
        logind_.reset();
        connection_.reset();
        return;
    }
    // Should the system bus go away, nothing more is told.
    pump_ = std::make_unique<BusPump>(loop_, *connection_, sleepBusPollInterval, [this] { stopWatching(); });
    takeLock();
}

LogindSleep::~LogindSleep() {
    *alive_ = false;
    pump_.reset();
    manager_.reset();
    logind_.reset();
    connection_.reset();
    releaseLock();
}

void LogindSleep::stopWatching() {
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
                        if (meansNoLogind(*error)) {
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
