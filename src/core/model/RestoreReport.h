#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/WindowRecord.h"

namespace ordalux {

// How a scene placement went, as reported to analytics.
enum class ScenePlacementOutcome { completed, partial, pending, failed, noOp };

// "completed", "partial", "pending", "failed", "no_op".
std::string toString(ScenePlacementOutcome outcome);
// Nothing for any other text.
std::optional<ScenePlacementOutcome> scenePlacementOutcomeFromString(std::string_view raw);

// What one restore, or one placement pass of a scene, hands back. Lives only in memory.
struct RestoreReport {
    int restored = 0;  // at their saved place afterwards (within the tolerance), already-there ones included
    int failed = 0;    // sent but not found at their place, or unreadable afterwards
    int resizeRefused = 0;                  // at the right place but kept a size of their own
    int skipped = 0;                        // saved records not attempted
    int unminimized = 0;                    // taken out of the Dock for this restore
    std::vector<std::string> reopenedApps;  // bundle IDs asked to open a window
    double duration = 0;                    // seconds from start to report
    std::vector<std::string> notes;         // one line per problem, in the order they arose
    std::vector<WindowRecord> unresolved;   // records still to be placed
    int alreadyInPlace = 0;                 // of `restored`, those in place before anything moved
    int stayedFullScreen = 0;               // would not leave full screen while a scene cleared the stage
    int notMinimized = 0;                   // would not minimize while a scene cleared the stage

    // A window that kept its own size still counts as placed.
    int placed() const { return restored + resizeRefused; }
    int moved() const { return restored - alreadyInPlace; }
    bool hasUsefulScenePlacement() const { return placed() > 0; }
    ScenePlacementOutcome sceneOutcome() const;

    // The text after "restore report: " in the log, e.g.
    // "3/6 restored, 1 resize refused, 0 failed, 2 skipped, 0.40s".
    std::string summary() const;
    // The user's line after a scene placed at least one window, e.g.
    // "Applied Focus: 4 windows, 1 didn’t move, 1 window stayed full-screen".
    std::string appliedLine(std::string_view sceneName) const;

    bool operator==(const RestoreReport&) const = default;
};

// The figures of a restore sent to analytics; only for a restore that restored something.
struct RestoreMetric {
    int windowCount = 0;   // restored
    int movedCount = 0;    // restored - alreadyInPlace
    int skippedCount = 0;  // skipped
    int failedCount = 0;   // failed

    // Nothing when the report restored no window.
    static std::optional<RestoreMetric> from(const RestoreReport& report);

    bool operator==(const RestoreMetric&) const = default;
};

namespace RetryGate {
// True exactly when records are still to be placed.
bool shouldRetry(const RestoreReport& report);
}  // namespace RetryGate

}  // namespace ordalux
