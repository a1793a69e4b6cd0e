#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/RestoreReport.h"
#include "core/spaces/FullScreenTrackers.h"

namespace ordalux {

// The windows that would not get out of the way while a scene cleared the stage, with
// one note per window, to be added to the scene's restore report.
class StageClearTally {
  public:
    StageClearTally() = default;

    int stayedFullScreen() const { return stayedFullScreen_; }
    int notMinimized() const { return notMinimized_; }
    const std::vector<std::string>& notes() const { return notes_; }

    // Counts a window's exit outcome; gives the note it added, nothing for outcomes that
    // are not a problem (`minimized`, `gone`).
    std::optional<std::string> record(FullScreenExitOutcome outcome, std::string_view appName,
                                      std::string_view title);

    // Counts a window that was asked to minimize (it was not in full screen) and is still
    // not minimized; gives the note it added.
    std::string recordNotMinimized(std::string_view appName, std::string_view title);

    // Adds the counters to the report and appends the notes after the report's own.
    void merge(RestoreReport& into) const;

    bool operator==(const StageClearTally&) const = default;

  private:
    int stayedFullScreen_ = 0;
    int notMinimized_ = 0;
    std::vector<std::string> notes_;
};

// What stage clearing does with one window of another application.
enum class StageClearAction { skipAlreadyMinimized, minimize, exitFullScreenThenMinimize };

namespace StageClearPolicy {
StageClearAction action(bool isMinimized, bool isFullScreen);
}  // namespace StageClearPolicy

}  // namespace ordalux
