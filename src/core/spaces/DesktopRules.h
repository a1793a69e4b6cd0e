#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/spaces/DesktopMoveReport.h"
#include "core/spaces/PropertyList.h"

namespace ordalux {

// Small rules of moving applications between Desktops, apart from the platform calls.
namespace DesktopRules {

// The keyboard-shortcut preferences' "AppleSymbolicHotKeys": both "79" (move left a Space)
// and "81" (move right a Space) are on unless their entry is a dictionary whose "enabled" is
// the Boolean false. Anything missing or of another type counts as on.
bool spaceShortcutsEnabled(const std::optional<PropertyList>& appleSymbolicHotKeys);

// The window manager's "GloballyEnabled": only the Boolean true means Stage Manager is on.
bool stageManagerEnabled(const std::optional<PropertyList>& globallyEnabled);

// How long to wait for a Dock that started `ageSeconds` ago to be 10 s old: 10 minus the age,
// never below 0 and never above 10 (a start time ahead of the clock counts as just started).
Duration dockSettleWait(double ageSeconds);
// The age as the log line gives it: whole seconds, cut toward zero, within 0 to 10.
std::int64_t dockAgeForLog(double ageSeconds);

// The Dock display numbers to try for a display: a cached number first, then the rest of
// DesktopMovePlanner's candidates without it.
std::vector<std::int64_t> dockNumberCandidates(std::optional<std::int64_t> cached, std::int64_t displayIndex,
                                               std::int64_t displayCount);

// Counts per outcome, outcomes in the text order of their raw values: "1 dock_refused, 2 moved".
std::string summary(const std::vector<DesktopMoveReport>& reports);

// Whole milliseconds of a duration, cut toward zero.
std::int64_t wholeMilliseconds(Duration d);

}  // namespace DesktopRules

}  // namespace ordalux
