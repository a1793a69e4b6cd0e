#pragma once

// A dbus-daemon of the test's own, for one test, that the test can hold still: stopped, it still
// takes connections (the system queues them on its socket) and says nothing to them, as a system
// bus that is starting, restarting or hung at login does; let go, it answers them all. It counts
// the clients that left it, as the bus itself tells of them. The bus library's handshake waits for
// a bus held still for about 90 s; `openGivingUpAfter` opens a connection as the library does but
// gives up sooner, so that a test sees handshakes fail and the bus answer later. It reads nothing
// of the bus's but what it shares: an opener's thread may still run it after the test, and the bus,
// ended. The test can also end it, as a stopped or crashed daemon ends, and start it again at the
// same socket.

#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <sdbus-c++/sdbus-c++.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/PrivateSessionBus.h"
#include "support/TemporaryFolder.h"

namespace ordalux::testsupport {

class HeldBus {
  public:
    // `configure` may write more of the bus's configuration into its folder before it starts; it
    // answers the elements that take that in. Throws std::runtime_error when no bus could be
    // started.
    explicit HeldBus(const std::function<std::string(const std::filesystem::path& folder)>& configure = {}) {
        folder_ = makeTemporaryFolder("ordalux-bus-");
        address_ =
            startBusDaemon(writeBusConfig(folder_, configure ? configure(folder_) : std::string()), pid_);
        if (address_.empty()) throw std::runtime_error("dbus-daemon gave no address");
        watch();
    }
    virtual ~HeldBus() {
        letGo();
        if (watchdog_.joinable()) watchdog_.join();
        stopWatching();
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HeldBus(const HeldBus&) = delete;
    HeldBus& operator=(const HeldBus&) = delete;

    // The address the bus printed, with its server's id: valid for this run of the bus only.
    const std::string& address() const { return address_; }
    // The bus's socket, as a system bus's address names it: it stays valid when the bus starts
    // again.
    std::string socketAddress() const { return "unix:path=" + busSocket(folder_).string(); }
    const std::filesystem::path& folder() const { return folder_; }

    // Ends the bus with `signal`, and returns once it ended: SIGTERM, as a daemon that is stopped
    // ends, removes its socket; SIGKILL, as one that crashed, leaves it behind. Its clients see
    // the bus go.
    void end(int signal) {
        letGo();
        stopWatching();
        std::lock_guard lock(mutex_);
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Starts it again at the same socket (a socket left behind is replaced). Throws
    // std::runtime_error when no bus could be started.
    void start() {
        {
            std::lock_guard lock(mutex_);
            address_ = startBusDaemon((folder_ / "bus.conf").string(), pid_);
        }
        if (address_.empty()) throw std::runtime_error("dbus-daemon gave no address");
        watch();
    }

    // Stops the bus, and returns once it has stopped. Should the test not let it go within
    // `limit` (the code under test waits for the bus, as it must not), it goes on by itself, so
    // that the test ends and can tell.
    void hold(std::chrono::seconds limit = std::chrono::seconds(20)) {
        kill(pid_, SIGSTOP);
        int status = 0;
        waitpid(pid_, &status, WUNTRACED);
        {
            std::lock_guard lock(mutex_);
            *held_ = true;
        }
        if (watchdog_.joinable()) watchdog_.join();
        watchdog_ = std::thread([this, limit] {
            std::unique_lock lock(mutex_);
            if (!letGoNow_.wait_for(lock, limit, [this] { return !*held_; })) continueLocked();
        });
    }
    // Lets it go on: it answers what waited.
    void letGo() {
        std::lock_guard lock(mutex_);
        continueLocked();
        letGoNow_.notify_all();
    }
    bool isHeld() { return *held_; }

    // Opens a connection to the bus at an address as the bus library does, and throws sdbus::Error
    // as it does when it gives up; a handshake begun while the bus is held gives up after `limit`.
    std::function<std::unique_ptr<sdbus::IConnection>(const std::string&)> openGivingUpAfter(
        std::chrono::milliseconds limit) {
        return [held = held_, limit](const std::string& address) {
            return openWithin(address, *held ? limit : std::chrono::milliseconds(25'000));
        };
    }

    // Clients that left the bus since it started.
    int clientsGone() {
        std::lock_guard lock(mutex_);
        return clientsGone_;
    }

  private:
    void watch() {
        watcher_ = sdbus::createSessionBusConnectionWithAddress(address_);
        driver_ = sdbus::createProxy(*watcher_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        driver_->uponSignal("NameOwnerChanged")
            .onInterface("org.freedesktop.DBus")
            .call([this](const std::string& name, const std::string& previous, const std::string& owner) {
                if (name.empty() || name[0] != ':') return;
                std::lock_guard lock(mutex_);
                if (!previous.empty() && owner.empty()) ++clientsGone_;
            });
        driver_->finishRegistration();
        watcher_->enterEventLoopAsync();
    }
    // The watcher goes while its bus is there: its thread would not take the bus's end.
    void stopWatching() {
        if (!watcher_) return;
        watcher_->leaveEventLoop();
        driver_.reset();
        watcher_.reset();
    }

    // Opens a connection once the bus has finished a handshake within `limit`.
    static std::unique_ptr<sdbus::IConnection> openWithin(const std::string& address,
                                                          std::chrono::milliseconds limit) {
        sd_bus* probe = nullptr;
        int r = sd_bus_new(&probe);
        if (r >= 0) r = sd_bus_set_address(probe, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(probe, 1);
        if (r >= 0) r = sd_bus_start(probe);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (r >= 0 && sd_bus_is_ready(probe) <= 0) {
            r = sd_bus_process(probe, nullptr);
            if (r != 0) continue;
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) {
                r = -ETIMEDOUT;
                break;
            }
            r = sd_bus_wait(probe, static_cast<std::uint64_t>(
                                       std::chrono::duration_cast<std::chrono::microseconds>(left).count()));
        }
        sd_bus_close_unref(probe);
        // What the library throws when its own handshake gives up on a silent bus.
        if (r < 0)
            throw sdbus::Error("System.Error.ENOTCONN",
                               "Failed to flush bus on opening (Transport endpoint is not connected)");
        return sdbus::createSessionBusConnectionWithAddress(address);
    }

    void continueLocked() {
        *held_ = false;
        if (pid_ > 0) kill(pid_, SIGCONT);
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string address_;
    // Written under the mutex; shared with the handshakes `openGivingUpAfter` makes.
    std::shared_ptr<std::atomic<bool>> held_ = std::make_shared<std::atomic<bool>>(false);
    std::condition_variable letGoNow_;
    std::thread watchdog_;
    std::unique_ptr<sdbus::IConnection> watcher_;
    std::unique_ptr<sdbus::IProxy> driver_;
    std::mutex mutex_;
    int clientsGone_ = 0;
};

}  // namespace ordalux::testsupport
