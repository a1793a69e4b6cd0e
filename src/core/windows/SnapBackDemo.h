#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/DisplayInfo.h"
#include "core/model/WindowRecord.h"

namespace ordalux {

// The rules of the first-run demonstration that pushes a few of the user's windows aside
// and puts them back: which windows take part, where each one goes, how long they stay
// aside, whether the demonstration may run and how its result is named.
namespace SnapBackDemo {

inline constexpr std::size_t maxWindows = 6;
// A pushed window keeps at least this much of its width and height inside the visible area.
inline constexpr double minVisible = 160;
// How long the windows stay aside before they are put back.
inline constexpr Duration pause = seconds(1.0);

enum class Outcome {
    shown,         // "shown"
    nothingMoved,  // "nothing_moved"
    noWindows,     // "no_windows"
    unavailable,   // "unavailable"
    skipped,       // "skipped"
};

enum class Blocker {
    paused,                   // "paused"
    noAccessibility,          // "no_accessibility"
    accessibilityNotWorking,  // "accessibility_not_working"
};

std::string toString(Outcome outcome);
std::string toString(Blocker blocker);
// Exact raw texts only; any other text gives nothing.
std::optional<Outcome> outcomeFromString(std::string_view text);
std::optional<Blocker> blockerFromString(std::string_view text);

// The frontmost `maxWindows` records (stable by `zOrder`, 0 first).
std::vector<WindowRecord> windows(const std::vector<WindowRecord>& records);

// Each record pushed aside by its position in the list, kept mostly on its display's
// visible area; a record whose display is not in `displays` comes back unchanged.
std::vector<WindowRecord> nudged(const std::vector<WindowRecord>& records,
                                 const std::vector<DisplayInfo>& displays);

Outcome outcome(int moved);

// `accessibilityWorks` is asked only when neither earlier reason applies.
std::optional<Blocker> blocker(bool paused, bool hasAccessibility,
                               const std::function<bool()>& accessibilityWorks);

}  // namespace SnapBackDemo
}  // namespace ordalux
