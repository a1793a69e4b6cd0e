#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/Application.h"
#include "platform/LoginItem.h"

namespace ordalux {

// This program as the simulated desktop sees it: what it asked of its application object.
class SimApplication final : public Application {
  public:
    struct Event {
        enum class Kind { activationPolicy, activate, terminate };
        Duration time{0};
        Kind kind = Kind::activate;
        ActivationPolicy policy = ActivationPolicy::regular;  // for activationPolicy
        bool ignoringOtherApps = false;                       // for activate
        ProgramWindow window = ProgramWindow::none;           // for activate: the window in front
        bool operator==(const Event&) const = default;
    };

    explicit SimApplication(MainLoop& loop) : loop_(loop) {}

    void setActivationPolicy(ActivationPolicy policy) override {
        policy_ = policy;
        events_.push_back({loop_.now(), Event::Kind::activationPolicy, policy, false});
    }
    void activate(bool ignoringOtherApps) override {
        events_.push_back({loop_.now(), Event::Kind::activate, ActivationPolicy::regular, ignoringOtherApps});
    }
    void activateWindow(ProgramWindow window, bool ignoringOtherApps) override {
        events_.push_back(
            {loop_.now(), Event::Kind::activate, ActivationPolicy::regular, ignoringOtherApps, window});
    }
    void terminate() override {
        events_.push_back({loop_.now(), Event::Kind::terminate, ActivationPolicy::regular, false});
    }

    std::optional<ActivationPolicy> policy() const { return policy_; }
    const std::vector<Event>& events() const { return events_; }
    std::size_t count(Event::Kind kind) const {
        std::size_t n = 0;
        for (const auto& e : events_) n += e.kind == kind;
        return n;
    }
    std::vector<Duration> activationTimes() const {
        std::vector<Duration> times;
        for (const auto& e : events_)
            if (e.kind == Event::Kind::activate) times.push_back(e.time);
        return times;
    }

  private:
    MainLoop& loop_;
    std::optional<ActivationPolicy> policy_;
    std::vector<Event> events_;
};

// The login item in memory; a failure can be set for the next calls.
class SimLoginItem final : public LoginItem {
  public:
    std::optional<std::string> registerMainApp() override {
        ++calls_;
        if (failure_) return failure_;
        registered_ = true;
        return std::nullopt;
    }
    std::optional<std::string> unregisterMainApp() override {
        ++calls_;
        if (failure_) return failure_;
        registered_ = false;
        return std::nullopt;
    }
    bool isRegistered() override { return registered_; }

    void failWith(std::optional<std::string> description) { failure_ = std::move(description); }
    int calls() const { return calls_; }

  private:
    bool registered_ = false;
    int calls_ = 0;
    std::optional<std::string> failure_;
};

}  // namespace ordalux
