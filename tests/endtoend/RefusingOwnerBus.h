#pragma once

// A dbus-daemon of the test's own, for one test, whose policy refuses every GetNameOwner call
// (who owns a name) until the test lifts the refusal: a system bus that would not say at first
// who logind is. Everything else it allows, as the private session bus does; it can be held still
// as a HeldBus.

#include <sdbus-c++/sdbus-c++.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "HeldBus.h"

namespace ordalux::testsupport {

class RefusingOwnerBus : public HeldBus {
  public:
    // Throws std::runtime_error when no bus could be started.
    RefusingOwnerBus()
        : HeldBus([](const std::filesystem::path& folder) {
              writeRefusal(folder);
              return "  <include ignore_missing=\"yes\">" + refusal(folder).string() + "</include>\n";
          }) {}

    // From now on the bus answers who owns a name (the daemon rereads its policy before it
    // replies to the reload).
    void answer() {
        std::filesystem::remove(refusal(folder()));
        auto connection = sdbus::createSessionBusConnectionWithAddress(address());
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bus->callMethod("ReloadConfig").onInterface("org.freedesktop.DBus");
    }

  private:
    static std::filesystem::path refusal(const std::filesystem::path& folder) {
        return folder / "refuse.conf";
    }

    static void writeRefusal(const std::filesystem::path& folder) {
        std::ofstream file(refusal(folder));
        file
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <policy context=\"default\">\n"
               "    <deny send_destination=\"org.freedesktop.DBus\" send_interface=\"org.freedesktop.DBus\"\n"
               "          send_member=\"GetNameOwner\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
    }
};

}  // namespace ordalux::testsupport
