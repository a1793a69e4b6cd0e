#include "app/editing/GeneralText.h"

namespace ordalux {

MissionControlText missionControlText(std::optional<bool> separateSpaces) {
    if (!separateSpaces)
        return {
            "Ordalux can't read your Mission Control setting.",
            "If layouts don't survive a display change, turn on \u201cDisplays have separate Spaces\u201d."};
    if (*separateSpaces) return {"Mission Control is set up so layouts survive display changes.", ""};
    return {"Mission Control is set the way that loses layouts.",
            "Turn on \u201cDisplays have separate Spaces\u201d. Takes effect after you log out and back in."};
}

std::optional<std::string> accessibilityBannerText(AccessibilityState state) {
    switch (state) {
        case AccessibilityState::granted:
            return std::nullopt;
        case AccessibilityState::notGranted:
            return "Ordalux needs Accessibility permission to move windows.";
        case AccessibilityState::notWorking:
            return "Ordalux has Accessibility permission but macOS is blocking window access. Please report "
                   "this.";
    }
    return std::nullopt;
}

std::string glideSubtitle(KeyNameStyle names) {
    if (names == KeyNameStyle::linuxNames)
        return "Windows move smoothly instead of jumping. Off automatically when the desktop's "
               "animations are off.";
    return "Windows move smoothly instead of jumping. Off automatically when Reduce Motion is on.";
}

}  // namespace ordalux
