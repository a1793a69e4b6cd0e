#pragma once

// A script that floods the program's actions: a connection of its own, in a thread of its own,
// sends its calls without waiting for any answer, then reads the answers as they come until
// every call has one (an answer, or the failure the program or the bus sent).

#include <poll.h>
#include <sys/ioctl.h>

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ordalux::testsupport {

class ActionFlood {
  public:
    // Call i saves a scene named `saveName(i)`, or lists every scene when that is empty.
    ActionFlood(int calls, std::function<std::string(int)> saveName) : calls_(calls) {
        thread_ = std::thread([this, saveName = std::move(saveName)] { run(saveName); });
    }
    ~ActionFlood() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    ActionFlood(const ActionFlood&) = delete;
    ActionFlood& operator=(const ActionFlood&) = delete;

    // Every call has reached the program's connection, or waits for it in the bus.
    bool sent() const { return sent_; }
    // Every call has its outcome (or the flood's connection failed).
    bool done() const { return done_; }
    int answered() const { return answered_; }
    // The failures by their D-Bus error names.
    std::map<std::string, int> failures() const {
        std::lock_guard<std::mutex> guard(lock_);
        return failures_;
    }
    // The scenes whose save was answered as saved.
    std::vector<std::string> acknowledged() const {
        std::lock_guard<std::mutex> guard(lock_);
        return acknowledged_;
    }

    // Waits until every call is in the bus and the bus has passed on to the program's connection
    // (`descriptor`) as much as it holds: the bytes waiting there stop growing. Gives their count.
    int waitUntilPassedOn(int descriptor) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!sent_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int queued = -1;
        for (int waiting = 0; waiting != queued && std::chrono::steady_clock::now() < limit;) {
            queued = waiting;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ioctl(descriptor, FIONREAD, &waiting);
        }
        return queued;
    }

  private:
    using Scene = sdbus::Struct<std::string, std::string, std::string>;

    void run(const std::function<std::string(int)>& saveName) {
        try {
            auto connection = sdbus::createSessionBusConnection();
            auto proxy = sdbus::createProxy(*connection, "org.ordalux.Ordalux", "/org/ordalux/Ordalux");
            auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
            int outstanding = calls_;
            const auto failed = [&](const sdbus::Error& error) {
                std::lock_guard<std::mutex> guard(lock_);
                ++failures_[error.getName()];
            };
            for (int i = 0; i < calls_; ++i) {
                const std::string name = saveName ? saveName(i) : std::string();
                if (!name.empty()) {
                    proxy->callMethodAsync("SaveScene")
                        .onInterface("org.ordalux.Actions")
                        .withTimeout(callTimeout)
                        .withArguments(name)
                        .uponReplyInvoke([&, name](const sdbus::Error* error, std::string answer, Scene) {
                            --outstanding;
                            if (error) return failed(*error);
                            ++answered_;
                            std::lock_guard<std::mutex> guard(lock_);
                            if (answer == "Saved " + name) acknowledged_.push_back(name);
                        });
                } else {
                    proxy->callMethodAsync("Scenes")
                        .onInterface("org.ordalux.Actions")
                        .withTimeout(callTimeout)
                        .withArguments(std::string())
                        .uponReplyInvoke([&](const sdbus::Error* error, std::vector<Scene>) {
                            --outstanding;
                            if (error) return failed(*error);
                            ++answered_;
                        });
                }
            }
            // The bus answers this only once it has passed on everything sent before (it writes
            // the calls that wait in the library first).
            std::string id;
            bus->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
            sent_ = true;
            while (outstanding > 0 && !stop_) {
                const auto data = connection->getEventLoopPollData();
                pollfd p{data.fd, static_cast<short>(data.events), 0};
                poll(&p, 1, 5);
                while (connection->processPendingRequest()) {
                }
            }
        } catch (const sdbus::Error&) {
            // The bus went away: the calls still open have no outcome.
        }
        done_ = true;
    }

    // Longer than any test: a call never gives up on its own.
    static constexpr std::chrono::minutes callTimeout{5};

    const int calls_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sent_{false};
    std::atomic<bool> done_{false};
    std::atomic<int> answered_{0};
    mutable std::mutex lock_;
    std::map<std::string, int> failures_;
    std::vector<std::string> acknowledged_;
};

}  // namespace ordalux::testsupport
