#include "platform/linux/BusSender.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

#include "platform/linux/BusPump.h"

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

bool BusNameOwner::meansNoAnswer(const sdbus::Error& error) {
    const std::string& name = error.getName();
    return name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout" ||
           name == "org.freedesktop.DBus.Error.TimedOut";
}

BusNameOwner::BusNameOwner(MainLoop& loop, sdbus::IConnection& connection, std::string name)
    : loop_(loop), name_(std::move(name)) {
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
            known_ = true;
            ++changes_;
            unanswered_ = false;
            retry_.cancel();
            if (!owner_.empty() && ownerCame_) ownerCame_();
        });
    bus_ = sdbus::createProxy(connection, busDriverName, busDriverPath);
    try {
        bus_->callMethod("GetNameOwner")
            .onInterface(busDriverName)
            .withTimeout(busOwnerTimeout)
            .withArguments(name_)
            .storeResultsTo(owner_);
        known_ = true;
    } catch (const sdbus::Error& error) {
        owner_.clear();
        known_ = busSaysNoOwner(error);
        unanswered_ = !known_;
    }
}

BusNameOwner::~BusNameOwner() { retry_.cancel(); }

void BusNameOwner::follow(BusPump& pump, std::function<void()> ownerCame) {
    pump_ = &pump;
    ownerCame_ = std::move(ownerCame);
    if (!unanswered_) return;
    unanswered_ = false;
    askLater();
}

void BusNameOwner::askLater() {
    retry_ = loop_.after(pace_.next(), [this] { ask(); });
}

void BusNameOwner::ask() {
    // One lookup at a time: the next is planned only once this one has failed.
    try {
        bus_->callMethodAsync("GetNameOwner")
            .onInterface(busDriverName)
            .withTimeout(busOwnerTimeout)
            .withArguments(name_)
            .uponReplyInvoke([this, changes = changes_](const sdbus::Error* error, std::string owner) {
                asking_ = false;
                // The bus told of a change of hands meanwhile: that word is the newer.
                if (changes != changes_) return;
                if (!error) {
                    owner_ = std::move(owner);
                    known_ = true;
                } else if (busSaysNoOwner(*error)) {
                    owner_.clear();
                    known_ = true;
                } else {
                    askLater();
                }
            });
        asking_ = true;
        if (pump_) pump_->awaitReply();
    } catch (const sdbus::Error&) {
        askLater();
    }
}

bool BusNameOwner::sent(const sdbus::Message& message) const {
    return !owner_.empty() && message.getSender() == owner_;
}

}  // namespace ordalux
