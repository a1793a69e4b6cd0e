#pragma once

// A dbus-daemon of the test's own, for one test, whose policy refuses every GetNameOwner call
// (who owns a name) until the test lifts the refusal: a system bus that would not say at first
// who logind is. Everything else it allows, as the private session bus does.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/PrivateSessionBus.h"
#include "support/TemporaryFolder.h"

namespace ordalux::testsupport {

class RefusingOwnerBus {
  public:
    // Throws std::runtime_error when no bus could be started.
    RefusingOwnerBus() {
        folder_ = makeTemporaryFolder("ordalux-bus-");
        writeRefusal();
        writeBusConfig(folder_, "  <include ignore_missing=\"yes\">" + refusal().string() + "</include>\n");
        start();
    }
    ~RefusingOwnerBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RefusingOwnerBus(const RefusingOwnerBus&) = delete;
    RefusingOwnerBus& operator=(const RefusingOwnerBus&) = delete;

    const std::string& address() const { return address_; }

    // From now on the bus answers who owns a name (the daemon rereads its policy before it
    // replies to the reload).
    void answer() {
        std::filesystem::remove(refusal());
        auto connection = sdbus::createSessionBusConnectionWithAddress(address_);
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bus->callMethod("ReloadConfig").onInterface("org.freedesktop.DBus");
    }

  private:
    std::filesystem::path refusal() const { return folder_ / "refuse.conf"; }

    void writeRefusal() {
        std::ofstream file(refusal());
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

    void start() {
        address_ = startBusDaemon((folder_ / "bus.conf").string(), pid_);
        if (address_.empty()) throw std::runtime_error("dbus-daemon gave no address");
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace ordalux::testsupport
