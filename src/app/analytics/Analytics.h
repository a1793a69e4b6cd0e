#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/prefs/Prefs.h"
#include "core/async/MainLoop.h"
#include "core/base/Signal.h"
#include "core/model/DisplayInfo.h"
#include "core/model/RestoreReport.h"
#include "core/model/SceneRetryTally.h"
#include "core/spaces/DesktopMoveReport.h"
#include "platform/AnalyticsClient.h"
#include "platform/UserDefaults.h"

// The zone library's header is large; only pointers to its zones pass through here.
namespace date {
class time_zone;
}  // namespace date

namespace ordalux {

// The program's only channel to the analytics client: it starts the client once, applies the
// user's opt-out, detects a session that ended without a clean quit, and turns each notable
// action into one named event. Made once by the composition root; every operation does
// nothing (beyond the writes named) until start() has made the client.
class Analytics final {
  public:
    static constexpr const char* sessionOpenKey = "ordalux.analytics.sessionOpen";
    static constexpr const char* lastActiveDayKey = "ordalux.analytics.lastActiveDay";
    // Which process set the session marker, so that only that process clears it.
    static constexpr const char* sessionOwnerKey = "ordalux.analytics.sessionOwner";
    // How long the quit waits for its event to go out.
    static constexpr Duration quitFlushLimit = std::chrono::seconds(1);

    struct Settings {
        std::string token;     // a build setting; never logged
        std::string endpoint;  // a build setting; empty: events are built and dropped by the client
        std::string appVersion = "dev";
        std::string platform = "linux";
    };
    struct Services {
        MainLoop& loop;
        UserDefaults& defaults;
        Prefs& prefs;
        AnalyticsClientFactory makeClient;
        // The user's time zone for the day key; the system's when null.
        const date::time_zone* zone = nullptr;
    };

    Analytics(Services services, Settings settings);
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void start();
    void setEnabled(bool enabled);

    void trackRestore(const RestoreMetric& metric, const std::string& source,
                      const std::vector<DisplayInfo>& displays);
    void trackSceneApplied(const std::string& source, const std::string& operationID);
    void trackSceneOutcome(const RestoreReport& report, const std::string& source,
                           const std::string& operationID, Duration elapsed,
                           const std::vector<DisplayInfo>& displays);
    void trackSceneRetries(const SceneRetryTally& tally, bool canceled, const std::string& source,
                           const std::string& operationID, Duration elapsed,
                           const std::vector<DisplayInfo>& displays);
    void trackActiveDayIfDue(const std::vector<DisplayInfo>& displays, std::int64_t savedLayoutCount,
                             std::int64_t sceneCount, std::int64_t triggerCount);
    void trackQuit();
    void trackLayoutSaved(const std::string& source, std::int64_t windowCount);
    void trackSceneCreated(const std::string& source, std::int64_t windowCount, std::int64_t sceneCount);
    void trackOnboardingExit(const std::string& reason, bool ready);
    void trackOnboardingValueMoment(const std::string& outcome, std::int64_t movedCount,
                                    const std::optional<std::string>& reason);
    // The onboarding window's own event, through the same client.
    void trackOnboardingCompleted();
    void trackDesktopMove(const DesktopMoveReport& report);
    void trackExperimentalDesktops(bool enabled);
    void trackTriggerFired(const std::string& kind);

    bool isStarted() const { return client_ != nullptr; }
    std::optional<bool> requestedEnabled() const { return requestedEnabled_; }
    // The super properties registered with the client.
    static AnalyticsProperties eventContext();

  private:
    void send(const std::string& event, const AnalyticsProperties& properties);
    std::string todayKey() const;

    Services services_;
    Settings settings_;
    std::unique_ptr<AnalyticsClient> client_;
    std::optional<bool> requestedEnabled_;
    Duration launchedAt_;
    std::optional<std::string> sessionOwner_;  // set when this process opened the session
    Signal<PrefKey>::ScopedConnection prefsConnection_;
};

}  // namespace ordalux
