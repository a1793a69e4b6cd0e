#include "platform/linux/BusSender.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

namespace ordalux {

namespace {
// The bus itself answers, at once: this bounds only a bus that hangs.
constexpr std::chrono::milliseconds busOwnerTimeout{500};
}  // namespace

bool sentByOwnerOf(sdbus::IConnection& connection, const sdbus::Message& message, const std::string& name) {
    const std::string sender = message.getSender();
    if (sender.empty()) return false;
    try {
        auto bus = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::string owner;
        bus->callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withTimeout(busOwnerTimeout)
            .withArguments(name)
            .storeResultsTo(owner);
        return owner == sender;
    } catch (const sdbus::Error&) {
        return false;
    }
}

}  // namespace ordalux
