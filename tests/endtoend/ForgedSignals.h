#pragma once

// Another program on the bus that sends signals in the name of a service it is not (logind,
// the bus itself): once addressed to the program's own connection (a unicast signal, which the
// bus delivers whatever the program's match rules say) and once to everyone.

#include <sdbus-c++/sdbus-c++.h>

#include <memory>
#include <string>
#include <utility>

namespace ordalux::testsupport {

class ForgedSignals {
  public:
    explicit ForgedSignals(const std::string& address)
        : connection_(sdbus::createSessionBusConnectionWithAddress(address)),
          bus_(sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus")) {}

    // Sends `member` of `interface` from `path` with `args`, to `destination` and to everyone,
    // then waits until the bus has passed both on: a signal that anyone sends later reaches the
    // program after them.
    template <typename... Args>
    void send(const std::string& destination, const std::string& path, const std::string& interface,
              const std::string& member, const Args&... args) {
        auto object = sdbus::createObject(*connection_, path);
        for (bool unicast : {true, false}) {
            auto signal = object->createSignal(interface, member);
            (signal << ... << args);
            if (unicast) signal.setDestination(destination);
            object->emitSignal(signal);
        }
        passedOn();
    }

    // Sends it `count` times, addressed to `destination` alone, as fast as the bus takes them.
    template <typename... Args>
    void flood(int count, const std::string& destination, const std::string& path,
               const std::string& interface, const std::string& member, const Args&... args) {
        auto object = sdbus::createObject(*connection_, path);
        for (int i = 0; i < count; ++i) {
            auto signal = object->createSignal(interface, member);
            (signal << ... << args);
            signal.setDestination(destination);
            object->emitSignal(signal);
        }
        passedOn();
    }

    std::string uniqueName() const { return connection_->getUniqueName(); }

  private:
    // The bus answers this only once it has passed on everything sent before.
    void passedOn() {
        std::string id;
        bus_->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
    }

    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IProxy> bus_;
};

}  // namespace ordalux::testsupport
