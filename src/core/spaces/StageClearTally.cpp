#include "core/spaces/StageClearTally.h"

namespace ordalux {

std::optional<std::string> StageClearTally::record(FullScreenExitOutcome outcome, std::string_view appName,
                                                   std::string_view title) {
    std::string note;
    switch (outcome) {
        case FullScreenExitOutcome::stayedFullScreen:
            ++stayedFullScreen_;
            note = "stayed full-screen: " + std::string(appName) + " \u201C" + std::string(title) +
                   "\u201D, would not leave full screen";
            break;
        case FullScreenExitOutcome::minimizeRefused:
            ++notMinimized_;
            note = "not minimized: " + std::string(appName) + " \u201C" + std::string(title) +
                   "\u201D, left full screen but would not minimize";
            break;
        case FullScreenExitOutcome::minimized:
        case FullScreenExitOutcome::gone:
            return std::nullopt;
    }
    notes_.push_back(note);
    return note;
}

std::string StageClearTally::recordNotMinimized(std::string_view appName, std::string_view title) {
    ++notMinimized_;
    std::string note = "not minimized: " + std::string(appName) + " \u201C" + std::string(title) +
                       "\u201D, would not minimize";
    notes_.push_back(note);
    return note;
}

void StageClearTally::merge(RestoreReport& into) const {
    into.stayedFullScreen += stayedFullScreen_;
    into.notMinimized += notMinimized_;
    into.notes.insert(into.notes.end(), notes_.begin(), notes_.end());
}

StageClearAction StageClearPolicy::action(bool isMinimized, bool isFullScreen) {
    if (isMinimized) return StageClearAction::skipAlreadyMinimized;
    return isFullScreen ? StageClearAction::exitFullScreenThenMinimize : StageClearAction::minimize;
}

}  // namespace ordalux
