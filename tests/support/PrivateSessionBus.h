#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace ordalux::testsupport {

// A dbus-daemon of the test's own, for the whole binary; its address becomes the session bus
// address of this process.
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
        int out[2];
        if (pipe(out) != 0) {
            problem_ = "no pipe for dbus-daemon";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The bus goes with this process, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--print-address", "--nofork", "--nopidfile",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        if (line.empty()) {
            problem_ = "dbus-daemon gave no address";
            return;
        }
        address_ = line;
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }

    pid_t pid_ = -1;
    std::string address_;
    std::string problem_;
};

}  // namespace ordalux::testsupport
