#include "app/analytics/AnalyticsEvents.h"

#include <cmath>

#include "core/model/DisplayShape.h"

namespace ordalux::AnalyticsEvents {

AnalyticsProperties displayContext(const std::vector<DisplayInfo>& displays) {
    return {
        {"display_count", static_cast<std::int64_t>(displays.size())},
        {"display_config_id", DisplayShape::id(displays)},
    };
}

AnalyticsProperties withDisplays(AnalyticsProperties properties, const std::vector<DisplayInfo>& displays) {
    for (auto& [key, value] : displayContext(displays)) properties.emplace(key, std::move(value));
    return properties;
}

double uptimeHours(Duration sinceLaunch) {
    const double tenths = std::round(toSeconds(sinceLaunch) / 360.0);
    return tenths / 10.0;
}

std::int64_t durationMs(Duration elapsed) {
    const std::int64_t ms = elapsed.count() / 1'000'000;
    return ms < 0 ? 0 : ms;
}

AnalyticsProperties restore(const RestoreMetric& metric, const std::string& source) {
    return {
        {"window_count", std::int64_t{metric.windowCount}},
        {"moved_count", std::int64_t{metric.movedCount}},
        {"skipped_count", std::int64_t{metric.skippedCount}},
        {"failed_count", std::int64_t{metric.failedCount}},
        {"source", source},
    };
}

AnalyticsProperties sceneOutcome(const RestoreReport& report, const std::string& source,
                                 const std::string& operationID, Duration elapsed) {
    return {
        {"source", source},
        {"operation_id", operationID},
        {"report_stage", std::string("initial")},
        {"unresolved_count", static_cast<std::int64_t>(report.unresolved.size())},
        {"outcome", toString(report.sceneOutcome())},
        {"useful_placement", report.hasUsefulScenePlacement()},
        {"placed_count", std::int64_t{report.placed()}},
        {"failed_count", std::int64_t{report.failed}},
        {"skipped_count", std::int64_t{report.skipped}},
        {"resize_refused_count", std::int64_t{report.resizeRefused}},
        {"duration_ms", durationMs(elapsed)},
    };
}

AnalyticsProperties sceneRetries(const SceneRetryTally& tally, bool canceled, const std::string& source,
                                 const std::string& operationID, Duration elapsed) {
    return {
        {"source", source},
        {"operation_id", operationID},
        {"report_stage", std::string("final")},
        {"outcome", tally.outcome(canceled)},
        {"initial_unresolved_count", std::int64_t{tally.initialUnresolved}},
        {"unresolved_count", std::int64_t{tally.remaining}},
        {"failed_count", std::int64_t{tally.failed}},
        {"retry_attempts", std::int64_t{tally.attempts}},
        {"duration_ms", durationMs(elapsed)},
    };
}

AnalyticsProperties desktopMove(const DesktopMoveReport& report) {
    return {
        {"outcome", toString(report.outcome)},
        {"elapsed_ms", report.elapsedMs},
    };
}

AnalyticsProperties onboardingValueMoment(const std::string& outcome, std::int64_t movedCount,
                                          const std::optional<std::string>& reason) {
    AnalyticsProperties properties{{"outcome", outcome}, {"moved_count", movedCount}};
    if (reason) properties["reason"] = *reason;
    return properties;
}

}  // namespace ordalux::AnalyticsEvents
