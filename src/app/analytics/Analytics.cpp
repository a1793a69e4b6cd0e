#include "app/analytics/Analytics.h"

#include <date/tz.h>
#include <exception>

#include "app/analytics/AnalyticsEvents.h"
#include "core/base/Uuid.h"
#include "core/model/ActiveDay.h"

namespace ordalux {

Analytics::Analytics(Services services, Settings settings)
    : services_(std::move(services)), settings_(std::move(settings)), launchedAt_(services_.loop.now()) {
    // The two preferences that act on analytics when the user changes them.
    prefsConnection_ = services_.prefs.changed.connect([this](PrefKey key) {
        if (key == PrefKey::analyticsEnabled) setEnabled(services_.prefs.analyticsEnabled());
        if (key == PrefKey::experimentalDesktops)
            trackExperimentalDesktops(services_.prefs.experimentalDesktops());
    });
}

AnalyticsProperties Analytics::eventContext() { return {{"app_environment", std::string("production")}}; }

void Analytics::start() {
    if (client_) return;
    const bool enabled = services_.prefs.analyticsEnabled();
    AnalyticsClientConfig config;
    config.token = settings_.token;
    config.flushInterval = std::chrono::seconds(60);
    // The stored opt-out is part of the client from its first moment, and the client sends no
    // events of its own, so an opted-out user sends nothing at all.
    config.optOutTrackingByDefault = !enabled;
    config.trackAutomaticEvents = false;
    config.serverURL = settings_.endpoint;
    config.useCompression = false;
    client_ = services_.makeClient(config);
    if (!client_) return;

    setEnabled(enabled);
    client_->setProfile({{"app_version", settings_.appVersion}, {"platform", settings_.platform}});
    launchedAt_ = services_.loop.now();

    UserDefaults& defaults = services_.defaults;
    defaults.synchronize();
    const bool previousSessionOpen = defaults.boolValue(sessionOpenKey);
    sessionOwner_ = Uuid::random().uuidString();
    defaults.set(sessionOwnerKey, *sessionOwner_);
    defaults.set(sessionOpenKey, true);
    send("app_opened", {{"previous_session_crashed", previousSessionOpen}});
}

void Analytics::setEnabled(bool enabled) {
    if (!client_) return;
    if (enabled) {
        if (requestedEnabled_ == false || client_->hasOptedOutTracking())
            client_->optInTracking(eventContext());
        client_->registerSuperProperties(eventContext());
    } else {
        client_->optOutTracking();
    }
    requestedEnabled_ = enabled;
}

void Analytics::send(const std::string& event, const AnalyticsProperties& properties) {
    if (!client_) return;
    client_->track(event, properties);
    client_->flush();
}

void Analytics::trackRestore(const RestoreMetric& metric, const std::string& source,
                             const std::vector<DisplayInfo>& displays) {
    send("window_restore", AnalyticsEvents::withDisplays(AnalyticsEvents::restore(metric, source), displays));
}

void Analytics::trackSceneApplied(const std::string& source, const std::string& operationID) {
    send("scene_applied", {{"source", source}, {"operation_id", operationID}});
}

void Analytics::trackSceneOutcome(const RestoreReport& report, const std::string& source,
                                  const std::string& operationID, Duration elapsed,
                                  const std::vector<DisplayInfo>& displays) {
    send("scene_placement_reported",
         AnalyticsEvents::withDisplays(AnalyticsEvents::sceneOutcome(report, source, operationID, elapsed),
                                       displays));
}

void Analytics::trackSceneRetries(const SceneRetryTally& tally, bool canceled, const std::string& source,
                                  const std::string& operationID, Duration elapsed,
                                  const std::vector<DisplayInfo>& displays) {
    send("scene_placement_reported",
         AnalyticsEvents::withDisplays(
             AnalyticsEvents::sceneRetries(tally, canceled, source, operationID, elapsed), displays));
}

std::string Analytics::todayKey() const {
    const Date now = services_.loop.wallNow();
    if (services_.zone) return ActiveDay::key(now, *services_.zone);
    try {
        return ActiveDay::key(now, *date::current_zone());
    } catch (const std::exception&) {
        return ActiveDay::key(now, *date::locate_zone("UTC"));
    }
}

void Analytics::trackActiveDayIfDue(const std::vector<DisplayInfo>& displays, std::int64_t savedLayoutCount,
                                    std::int64_t sceneCount, std::int64_t triggerCount) {
    if (!client_ || !services_.prefs.analyticsEnabled()) return;
    const std::string today = todayKey();
    if (services_.defaults.stringValue(lastActiveDayKey) == today) return;
    services_.defaults.set(lastActiveDayKey, today);
    send("app_active_day",
         AnalyticsEvents::withDisplays(
             {{"uptime_h", AnalyticsEvents::uptimeHours(services_.loop.now() - launchedAt_)},
              {"saved_layout_count", savedLayoutCount},
              {"scene_count", sceneCount},
              {"trigger_count", triggerCount}},
             displays));
}

void Analytics::trackQuit() {
    // Only the process that opened the session closes it: a copy that never started analytics
    // (one being moved and relaunched) or whose marker another copy has since taken over
    // leaves the marker alone.
    if (sessionOwner_) {
        UserDefaults& defaults = services_.defaults;
        defaults.synchronize();
        if (defaults.stringValue(sessionOwnerKey) == sessionOwner_) {
            defaults.set(sessionOpenKey, false);
            defaults.remove(sessionOwnerKey);
        }
        sessionOwner_.reset();
    }
    if (!client_) return;
    client_->track("app_quit",
                   {{"uptime_h", AnalyticsEvents::uptimeHours(services_.loop.now() - launchedAt_)}});
    // The process ends right after this: give the event a short, bounded chance to leave.
    client_->flushAndWait(quitFlushLimit);
}

void Analytics::trackLayoutSaved(const std::string& source, std::int64_t windowCount) {
    send("layout_saved", {{"source", source}, {"window_count", windowCount}});
}

void Analytics::trackSceneCreated(const std::string& source, std::int64_t windowCount,
                                  std::int64_t sceneCount) {
    send("scene_created", {{"source", source}, {"window_count", windowCount}, {"scene_count", sceneCount}});
}

void Analytics::trackOnboardingExit(const std::string& reason, bool ready) {
    send("onboarding_exited", {{"reason", reason},
                               {"permission_kind", std::string("accessibility")},
                               {"permission_state", std::string(ready ? "ready" : "not_ready")}});
}

void Analytics::trackOnboardingValueMoment(const std::string& outcome, std::int64_t movedCount,
                                           const std::optional<std::string>& reason) {
    send("onboarding_value_moment", AnalyticsEvents::onboardingValueMoment(outcome, movedCount, reason));
}

void Analytics::trackOnboardingCompleted() { send("onboarding_completed", {}); }

void Analytics::trackDesktopMove(const DesktopMoveReport& report) {
    send("desktop_move", AnalyticsEvents::desktopMove(report));
}

void Analytics::trackExperimentalDesktops(bool enabled) {
    send("experimental_desktops_enabled", {{"enabled", enabled}});
}

void Analytics::trackTriggerFired(const std::string& kind) { send("trigger_fired", {{"kind", kind}}); }

}  // namespace ordalux
