#pragma once

// Watches a bus as its monitor (the daemon's own eavesdropping, which it grants to the user who
// runs it): which method calls some connections make (or anyone, of one method), to whom and
// what.

#include <sdbus-c++/sdbus-c++.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ordalux::testsupport {

class BusMonitor {
  public:
    // Watches the calls of the connections named `senders` from now on.
    BusMonitor(const std::string& address, const std::vector<std::string>& senders)
        : BusMonitor(address, Rules{rulesForSenders(senders)}) {}

    // Watches anyone's calls of the method `member` from now on.
    static BusMonitor ofCallsTo(const std::string& address, const std::string& member) {
        return BusMonitor(address, Rules{{"type='method_call',member='" + member + "'"}});
    }

  private:
    struct Rules {
        std::vector<std::string> list;
    };
    static std::vector<std::string> rulesForSenders(const std::vector<std::string>& senders) {
        std::vector<std::string> rules;
        for (const auto& sender : senders) rules.push_back("type='method_call',sender='" + sender + "'");
        return rules;
    }

    BusMonitor(const std::string& address, Rules watched)
        : marker_(sdbus::createSessionBusConnectionWithAddress(address)),
          bus_(sdbus::createProxy(*marker_, "org.freedesktop.DBus", "/org/freedesktop/DBus")) {
        markerName_ = marker_->getUniqueName();
        std::vector<std::string> rules = std::move(watched.list);
        rules.push_back("type='method_call',sender='" + markerName_ + "'");

        if (sd_bus_new(&monitor_) < 0) throw std::runtime_error("no bus object");
        sd_bus_set_address(monitor_, address.c_str());
        sd_bus_set_monitor(monitor_, 1);
        sd_bus_set_bus_client(monitor_, 1);
        if (sd_bus_start(monitor_) < 0) throw std::runtime_error("the monitor could not connect");
        sd_bus_message* become = nullptr;
        sd_bus_message_new_method_call(monitor_, &become, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
        sd_bus_message_open_container(become, 'a', "s");
        for (const auto& rule : rules) sd_bus_message_append(become, "s", rule.c_str());
        sd_bus_message_close_container(become);
        sd_bus_message_append(become, "u", 0u);
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int r = sd_bus_call(monitor_, become, 0, &error, nullptr);
        sd_bus_message_unref(become);
        sd_bus_error_free(&error);
        if (r < 0) throw std::runtime_error("the bus refused a monitor");
        reader_ = std::thread([this] { read(); });
    }

  public:
    ~BusMonitor() {
        stop_ = true;
        reader_.join();
        sd_bus_flush_close_unref(monitor_);
    }
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // The calls the watched connections made so far, as "destination member", once the bus has
    // passed on a call of the test's own made after them.
    std::vector<std::string> calls() {
        std::string id;
        bus_->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
        std::unique_lock lock(mutex_);
        ++markersSent_;
        seen_.wait_for(lock, std::chrono::seconds(5), [this] { return markersSeen_ >= markersSent_; });
        return calls_;
    }

  private:
    void read() {
        while (!stop_) {
            sd_bus_message* message = nullptr;
            const int r = sd_bus_process(monitor_, &message);
            if (r < 0) return;
            if (message) {
                note(message);
                sd_bus_message_unref(message);
                continue;
            }
            if (r == 0) sd_bus_wait(monitor_, 50'000);  // microseconds: a look at `stop_` now and then
        }
    }
    void note(sd_bus_message* message) {
        std::uint8_t type = 0;
        if (sd_bus_message_get_type(message, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return;
        const char* sender = sd_bus_message_get_sender(message);
        const char* destination = sd_bus_message_get_destination(message);
        const char* member = sd_bus_message_get_member(message);
        std::lock_guard lock(mutex_);
        if (sender && sender == markerName_) {
            ++markersSeen_;
            seen_.notify_all();
            return;
        }
        calls_.push_back(std::string(destination ? destination : "") + " " + (member ? member : ""));
    }

    std::unique_ptr<sdbus::IConnection> marker_;
    std::unique_ptr<sdbus::IProxy> bus_;
    std::string markerName_;
    sd_bus* monitor_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable seen_;
    std::vector<std::string> calls_;
    int markersSent_ = 0;
    int markersSeen_ = 0;
};

}  // namespace ordalux::testsupport
