#include "core/model/RestoreReport.h"

#include <cstdio>

namespace ordalux {

std::string toString(ScenePlacementOutcome outcome) {
    switch (outcome) {
        case ScenePlacementOutcome::completed:
            return "completed";
        case ScenePlacementOutcome::partial:
            return "partial";
        case ScenePlacementOutcome::pending:
            return "pending";
        case ScenePlacementOutcome::failed:
            return "failed";
        case ScenePlacementOutcome::noOp:
            return "no_op";
    }
    return "no_op";
}

std::optional<ScenePlacementOutcome> scenePlacementOutcomeFromString(std::string_view raw) {
    for (auto outcome :
         {ScenePlacementOutcome::completed, ScenePlacementOutcome::partial, ScenePlacementOutcome::pending,
          ScenePlacementOutcome::failed, ScenePlacementOutcome::noOp}) {
        if (toString(outcome) == raw) return outcome;
    }
    return std::nullopt;
}

ScenePlacementOutcome RestoreReport::sceneOutcome() const {
    if (placed() >= 1) {
        return failed > 0 || !unresolved.empty() ? ScenePlacementOutcome::partial
                                                 : ScenePlacementOutcome::completed;
    }
    if (!unresolved.empty()) return ScenePlacementOutcome::pending;
    if (failed > 0) return ScenePlacementOutcome::failed;
    return ScenePlacementOutcome::noOp;
}

std::string RestoreReport::summary() const {
    // Summed wide so that no counter combination can overflow.
    const long long total = static_cast<long long>(restored) + resizeRefused + failed + skipped;
    std::string text = std::to_string(restored) + "/" + std::to_string(total) + " restored";
    if (resizeRefused >= 1) text += ", " + std::to_string(resizeRefused) + " resize refused";
    text += ", " + std::to_string(failed) + " failed, " + std::to_string(skipped) + " skipped";
    if (stayedFullScreen >= 1) text += ", " + std::to_string(stayedFullScreen) + " stayed full-screen";
    if (notMinimized >= 1) text += ", " + std::to_string(notMinimized) + " not minimized";
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.2f", duration);
    text += ", ";
    text += seconds;
    text += "s";
    return text;
}

std::string RestoreReport::appliedLine(std::string_view sceneName) const {
    std::vector<std::string> parts;
    if (failed >= 1) parts.push_back(std::to_string(failed) + " didn\u2019t move");
    if (resizeRefused >= 1) parts.push_back(std::to_string(resizeRefused) + " wouldn\u2019t resize");
    if (stayedFullScreen >= 1) {
        parts.push_back(std::to_string(stayedFullScreen) + (stayedFullScreen == 1 ? " window" : " windows") +
                        " stayed full-screen");
    }
    if (notMinimized >= 1) {
        parts.push_back(std::to_string(notMinimized) + (notMinimized == 1 ? " window" : " windows") +
                        " wouldn\u2019t minimize");
    }
    // " windows" whatever the count, as the line has always read.
    std::string line = "Applied ";
    line += sceneName;
    line += ": " + std::to_string(static_cast<long long>(restored) + resizeRefused) + " windows";
    for (const std::string& part : parts) line += ", " + part;
    return line;
}

std::optional<RestoreMetric> RestoreMetric::from(const RestoreReport& report) {
    if (report.restored <= 0) return std::nullopt;
    return RestoreMetric{report.restored, report.restored - report.alreadyInPlace, report.skipped,
                         report.failed};
}

bool RetryGate::shouldRetry(const RestoreReport& report) { return !report.unresolved.empty(); }

}  // namespace ordalux
