#pragma once

#include <optional>
#include <string>

#include "core/async/Task.h"
#include "core/spaces/SpaceInfo.h"
#include "engine/spaces/SkyLightSpaces.h"
#include "platform/Platform.h"

namespace ordalux {

// Makes one display show a chosen Desktop the way a user would: the pointer goes onto the
// display and the system's shortcut for moving one Space left or right (Control with an arrow)
// is pressed as often as needed; the live Spaces then tell whether the display arrived.
// Keeps nothing between calls.
namespace SpaceSwitcher {

inline constexpr const char* shortcutsDomain = "com.apple.symbolichotkeys";
inline constexpr const char* shortcutsKey = "AppleSymbolicHotKeys";
// Control, numeric pad and secondary function, as the arrow keys carry them.
inline constexpr std::uint64_t arrowFlags =
    EventFlag::control | EventFlag::numericPad | EventFlag::secondaryFunction;
inline constexpr Duration settleAfterWarp = std::chrono::milliseconds(250);
inline constexpr Duration afterEachStep = std::chrono::milliseconds(1200);
inline constexpr int arrivalChecks = 10;
inline constexpr Duration arrivalCheckInterval = std::chrono::milliseconds(200);

struct Failure {
    enum class Kind { didNotArrive, displayGone, hotkeysDisabled };

    Kind kind = Kind::displayGone;
    std::string target;                  // didNotArrive: "Desktop N"
    std::optional<std::string> current;  // didNotArrive: what the display shows instead, if known

    std::string description() const;

    bool operator==(const Failure&) const = default;
};

// Both Space shortcuts are on, as the keyboard-shortcut preferences say (read without
// synchronising, on every call).
bool hotkeysEnabled(PreferenceDomains& preferences);

// The centre of the screen's display, in top-left-origin global coordinates; (0, 0) when the
// screen has no display number.
Point centre(Displays& displays, const ScreenInfo& screen);

// Switches the display of `screen` (the one that shows `target`'s display) to `target`.
// Nothing when it shows the target now (also at once when it already did).
Task<std::optional<Failure>> go(Platform platform, SkyLightSpaces& skyLight, SpaceInfo target,
                                ScreenInfo screen);

}  // namespace SpaceSwitcher

}  // namespace ordalux
