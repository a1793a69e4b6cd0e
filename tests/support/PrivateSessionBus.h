#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ordalux::testsupport {

// Starts a dbus-daemon of this process's own with the configuration file, ended with this
// process however it ends, and sets `pid`; gives the bus's address, or nothing when it did not
// start.
inline std::string startBusDaemon(const std::string& configFile, pid_t& pid) {
    int out[2];
    if (pipe(out) != 0) return {};
    const std::string option = "--config-file=" + configFile;
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--print-address", "--nofork", "--nopidfile",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string address;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    return address;
}

// Where a bus configured by writeBusConfig listens: the same socket each time it starts.
inline std::filesystem::path busSocket(const std::filesystem::path& folder) { return folder / "bus_socket"; }

// Writes `folder`/bus.conf: a bus that listens at its socket in `folder`, lets anyone own and send
// anything, and takes `more` (further elements) after that; gives the file's path.
inline std::string writeBusConfig(const std::filesystem::path& folder, const std::string& more = {}) {
    const std::filesystem::path file = folder / "bus.conf";
    std::ofstream config(file);
    config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path="
           << busSocket(folder).string()
           << "</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
           << more << "</busconfig>\n";
    return file.string();
}

// A dbus-daemon of the test's own, for the whole binary; its address becomes the session bus
// address of this process. It is a session bus with the session bus's generous limits, but it
// starts no service: the system's service files would let a name a test plays itself (xfconf
// on a machine with Xfce installed) be taken by the real service, started on first call.
class PrivateSessionBus {
  public:
    static PrivateSessionBus& shared() {
        static PrivateSessionBus bus;
        return bus;
    }
    bool available() const { return !address_.empty(); }
    const std::string& address() const { return address_; }
    const std::string& problem() const { return problem_; }

    // Holds the bus still until resume(): it reads and passes on nothing meanwhile, as a bus
    // swamped by a flood takes a program's answers late.
    void pause() const {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void resume() const {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }

    ~PrivateSessionBus() {
        if (pid_ > 0) {
            resume();
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    PrivateSessionBus() {
        if (system("command -v dbus-daemon >/dev/null 2>&1") != 0) {
            problem_ = "dbus-daemon is not installed (Debian package dbus; scripts/setup.sh installs it)";
            return;
        }
        // Read by the daemon before it prints its address; removed as soon as it has.
        std::string config =
            (std::filesystem::temp_directory_path() / "ordalux-session-bus-XXXXXX.conf").string();
        const int configFile = mkstemps(config.data(), 5);
        if (configFile < 0) {
            problem_ = "no configuration file for dbus-daemon";
            return;
        }
        const std::string text = configText();
        const bool written = write(configFile, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(configFile);
        if (!written) {
            std::remove(config.c_str());
            problem_ = "no configuration file for dbus-daemon";
            return;
        }
        std::string line = startBusDaemon(config, pid_);
        std::remove(config.c_str());
        if (line.empty()) {
            problem_ = "dbus-daemon gave no address";
            return;
        }
        address_ = line;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }

    static std::string configText() {
        std::string text =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n<type>session</type>\n<listen>unix:tmpdir=" +
            std::filesystem::temp_directory_path().string() +
            "</listen>\n<auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n";
        // The limits of the standard session bus, so floods meet the bus a user has.
        for (const char* limit : {"<limit name=\"max_incoming_bytes\">1000000000</limit>",
                                  "<limit name=\"max_outgoing_bytes\">1000000000</limit>",
                                  "<limit name=\"max_message_size\">1000000000</limit>",
                                  "<limit name=\"max_completed_connections\">100000</limit>",
                                  "<limit name=\"max_incomplete_connections\">10000</limit>",
                                  "<limit name=\"max_connections_per_user\">100000</limit>",
                                  "<limit name=\"max_names_per_connection\">50000</limit>",
                                  "<limit name=\"max_match_rules_per_connection\">50000</limit>",
                                  "<limit name=\"max_replies_per_connection\">50000</limit>"})
            text += std::string(limit) + "\n";
        return text + "</busconfig>\n";
    }

    pid_t pid_ = -1;
    std::string address_;
    std::string problem_;
};

}  // namespace ordalux::testsupport
