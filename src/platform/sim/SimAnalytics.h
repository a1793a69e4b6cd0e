#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/AnalyticsClient.h"

namespace ordalux {

// The analytics service as the simulated world sees it: every client made through its
// factory, what each was asked, and the events that were recorded (sent). The opt-out is
// kept here, so it survives a relaunch like a real client's stored choice.
class SimAnalytics final {
  public:
    struct Event {
        Duration time{0};
        std::string name;
        AnalyticsProperties properties;  // the event's own, merged over the super properties
        bool operator==(const Event&) const = default;
    };
    struct Call {
        enum class Kind { create, track, flush, flushAndWait, registerSuper, optIn, optOut, setProfile };
        Duration time{0};
        Kind kind = Kind::track;
        std::string name;  // the event name for track
        AnalyticsProperties properties;
        Duration timeout{0};  // for flushAndWait
        bool operator==(const Call&) const = default;
    };

    explicit SimAnalytics(MainLoop& loop) : loop_(loop) {}
    SimAnalytics(const SimAnalytics&) = delete;
    SimAnalytics& operator=(const SimAnalytics&) = delete;

    AnalyticsClientFactory factory();

    const std::vector<AnalyticsClientConfig>& configs() const { return configs_; }
    const std::vector<Event>& events() const { return events_; }
    std::vector<std::string> eventNames() const;
    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(Call::Kind kind) const;
    const AnalyticsProperties& profile() const { return profile_; }
    bool storedOptOut() const { return optedOut_; }
    void clear() {
        events_.clear();
        calls_.clear();
    }
    // What flushAndWait answers.
    void setFlushSucceeds(bool succeeds) { flushSucceeds_ = succeeds; }

  private:
    class Client;
    MainLoop& loop_;
    std::vector<AnalyticsClientConfig> configs_;
    std::vector<Event> events_;
    std::vector<Call> calls_;
    AnalyticsProperties profile_;
    bool optedOut_ = false;
    bool flushSucceeds_ = true;
};

}  // namespace ordalux
