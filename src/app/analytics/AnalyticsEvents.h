#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/DisplayInfo.h"
#include "core/model/RestoreReport.h"
#include "core/model/SceneRetryTally.h"
#include "core/spaces/DesktopMoveReport.h"
#include "platform/AnalyticsClient.h"

namespace ordalux {

// The property maps of the analytics events, built from the program's own values. Nothing
// here names an application, a window title or a display's identity.
namespace AnalyticsEvents {

// display_count and display_config_id (the displays' shape label, not the desk's ID).
AnalyticsProperties displayContext(const std::vector<DisplayInfo>& displays);
// `properties` with the display context added.
AnalyticsProperties withDisplays(AnalyticsProperties properties, const std::vector<DisplayInfo>& displays);

// Hours with one decimal: seconds / 360 rounded half away from zero, then / 10.
double uptimeHours(Duration sinceLaunch);
// Whole milliseconds, truncated, never below 0.
std::int64_t durationMs(Duration elapsed);

// "window_restore" without the display context.
AnalyticsProperties restore(const RestoreMetric& metric, const std::string& source);
// "scene_placement_reported", stage "initial", without the display context.
AnalyticsProperties sceneOutcome(const RestoreReport& report, const std::string& source,
                                 const std::string& operationID, Duration elapsed);
// "scene_placement_reported", stage "final", without the display context.
AnalyticsProperties sceneRetries(const SceneRetryTally& tally, bool canceled, const std::string& source,
                                 const std::string& operationID, Duration elapsed);
// "desktop_move": the outcome and the time only.
AnalyticsProperties desktopMove(const DesktopMoveReport& report);
// "onboarding_value_moment"; `reason` only when given.
AnalyticsProperties onboardingValueMoment(const std::string& outcome, std::int64_t movedCount,
                                          const std::optional<std::string>& reason);

}  // namespace AnalyticsEvents
}  // namespace ordalux
