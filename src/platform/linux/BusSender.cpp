#include "platform/linux/BusSender.h"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <chrono>

namespace ordalux {

namespace {
const char* const busDriverName = "org.freedesktop.DBus";
const char* const busDriverPath = "/org/freedesktop/DBus";
// The bus itself answers, at once: this bounds only a bus that hangs.
constexpr std::chrono::milliseconds busOwnerTimeout{500};

// The bus's word that nobody has the name is an answer: its next owner is told as a change.
bool busSaysNoOwner(const sdbus::Error& error) {
    return error.getName() == "org.freedesktop.DBus.Error.NameHasNoOwner";
}
}  // namespace

bool BusNameOwner::meansNobodyThere(const sdbus::Error& error) {
    const std::string& name = error.getName();
    return name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           name == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

BusNameOwner::BusNameOwner(MainLoop& loop, sdbus::IConnection& connection, std::string name)
    : loop_(loop), name_(std::move(name)), retryDelay_(firstRetry) {
    subscription_ = connection.addMatch(
        "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
        "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
            name_ + "'",
        [this](sdbus::Message& message) {
            // A client may address a signal of this name to us too; only the bus's own
            // carries the bus's name as its sender.
            if (message.getSender() != busDriverName) return;
            std::string name, previous, owner;
            message >> name >> previous >> owner;
            if (name != name_) return;
            owner_ = owner;
            // The bus has said who owns the name: nothing more to ask.
            ++changes_;
            unanswered_ = false;
            retry_.cancel();
        });
    bus_ = sdbus::createProxy(connection, busDriverName, busDriverPath);
    try {
        bus_->callMethod("GetNameOwner")
            .onInterface(busDriverName)
            .withTimeout(busOwnerTimeout)
            .withArguments(name_)
            .storeResultsTo(owner_);
    } catch (const sdbus::Error& error) {
        owner_.clear();
        unanswered_ = !busSaysNoOwner(error);
    }
}

BusNameOwner::~BusNameOwner() { retry_.cancel(); }

void BusNameOwner::follow() {
    if (!unanswered_) return;
    unanswered_ = false;
    askLater();
}

void BusNameOwner::askLater() {
    retry_ = loop_.after(retryDelay_, [this] { ask(); });
    retryDelay_ = std::min(retryDelay_ * 2, longestRetry);
}

void BusNameOwner::ask() {
    // One lookup at a time: the next is planned only once this one has failed.
    try {
        bus_->callMethodAsync("GetNameOwner")
            .onInterface(busDriverName)
            .withTimeout(busOwnerTimeout)
            .withArguments(name_)
            .uponReplyInvoke([this, changes = changes_](const sdbus::Error* error, std::string owner) {
                // The bus told of a change of hands meanwhile: that word is the newer.
                if (changes != changes_) return;
                if (!error) {
                    owner_ = std::move(owner);
                } else if (busSaysNoOwner(*error)) {
                    owner_.clear();
                } else {
                    askLater();
                }
            });
    } catch (const sdbus::Error&) {
        askLater();
    }
}

bool BusNameOwner::sent(const sdbus::Message& message) const {
    return !owner_.empty() && message.getSender() == owner_;
}

}  // namespace ordalux
