#include "platform/linux/LogindSleep.h"

#include <sdbus-c++/sdbus-c++.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/base/AppLog.h"
#include "platform/linux/BusSender.h"

namespace ordalux {

namespace {
const char* const sleepLogindInterface = "org.freedesktop.login1.Manager";
constexpr std::chrono::milliseconds sleepInhibitTimeout{2000};
}  // namespace

LogindSleep::LogindSleep(MainLoop& loop, Handlers handlers, SystemBusOpener::Connect connect)
    : loop_(loop), handlers_(std::move(handlers)) {
    bus_ = std::make_unique<LogindBus>(
        loop_,
        [self = this](sdbus::IConnection&, sdbus::IProxy& manager,
                      const BusNameOwner& logind) -> std::shared_ptr<void> {
            // Runs on the loop only, once the watch is handed over: the connection is read there.
            manager.uponSignal("PrepareForSleep")
                .onInterface(sleepLogindInterface)
                .call([self, manager = &manager, logind = &logind](bool sleeping) {
                    // Any local program may address this signal to us: only logind's is obeyed.
                    const sdbus::Message* message = manager->getCurrentlyProcessedMessage();
                    if (message && logind->sent(*message)) self->prepareForSleep(sleeping);
                });
            return nullptr;
        },
        [this] {
            // A logind that comes (again) starts afresh. It never wakes a sleep announced before
            // it came: that sleep counts as called off.
            lockPace_.reset();
            if (sleeping_)
                woke();
            else
                takeLockWhileAwake();
        },
        [this] {
            // The bus went, and logind's announcements with it: a lock kept would only hold up
            // the next sleep, unannounced. The next lock is taken of the bus that comes.
            asking_ = false;
            lockRetry_.cancel();
            releaseLock();
        },
        std::move(connect));
}

LogindSleep::~LogindSleep() {
    *alive_ = false;
    lockRetry_.cancel();
    bus_.reset();
    releaseLock();
}

void LogindSleep::takeLockWhileAwake() {
    if (!sleeping_ && releasing_ == 0) takeLock();
}

void LogindSleep::takeLock() {
    sdbus::IProxy* manager = bus_->manager();
    if (!manager || bus_->logindAway() || lockFd_ >= 0 || asking_) return;
    lockRetry_.cancel();
    asking_ = true;
    try {
        manager->callMethodAsync("Inhibit")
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
                        lockRefused(*error);
                        return;
                    }
                    lockPace_.reset();
                    // A lock that arrives once the sleep is announced would only hold it up.
                    if (!sleeping_) lockFd_ = lock.release();
                });
        bus_->awaitReply();
    } catch (const sdbus::Error&) {
        asking_ = false;
    }
}

void LogindSleep::lockRefused(const sdbus::Error& error) {
    const bool nobodyThere = BusNameOwner::meansNobodyThere(error);
    if (nobodyThere && !bus_->logindThere()) return;  // asked of the next logind, once it comes
    if (nobodyThere || BusNameOwner::meansNoAnswer(error)) {
        // logind was busy, or changed hands meanwhile: asked again, further and further apart.
        lockRetry_ = loop_.after(lockPace_.next(), [this] { takeLockWhileAwake(); });
        return;
    }
    if (!toldRefusal_) {
        // The sleep is still told, only without waiting for this program.
        toldRefusal_ = true;
        AppLog::shared().log("sleep: logind gives no delay lock (" + error.getMessage() + ")");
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
        if (sleeping) {
            sleeping_ = true;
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
            woke();
        }
    });
}

void LogindSleep::woke() {
    sleeping_ = false;
    // While a sleep's lock is still to be closed, the close takes the next one.
    if (releasing_ == 0) takeLock();
    if (handlers_.didWake) handlers_.didWake();
}

}  // namespace ordalux
