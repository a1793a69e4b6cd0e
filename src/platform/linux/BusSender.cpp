#include "platform/linux/BusSender.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

namespace ordalux {

namespace {
const char* const busDriverName = "org.freedesktop.DBus";
const char* const busDriverPath = "/org/freedesktop/DBus";
// The bus itself answers, at once: this bounds only a bus that hangs.
constexpr std::chrono::milliseconds busOwnerTimeout{500};
}  // namespace

BusNameOwner::BusNameOwner(sdbus::IConnection& connection, std::string name) : name_(std::move(name)) {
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
            if (name == name_) owner_ = owner;
        });
    try {
        auto bus = sdbus::createProxy(connection, busDriverName, busDriverPath);
        bus->callMethod("GetNameOwner")
            .onInterface(busDriverName)
            .withTimeout(busOwnerTimeout)
            .withArguments(name_)
            .storeResultsTo(owner_);
    } catch (const sdbus::Error&) {
        // No owner yet (or no answer): the name's next change of hands tells.
        owner_.clear();
    }
}

BusNameOwner::~BusNameOwner() = default;

bool BusNameOwner::sent(const sdbus::Message& message) const {
    return !owner_.empty() && message.getSender() == owner_;
}

}  // namespace ordalux
