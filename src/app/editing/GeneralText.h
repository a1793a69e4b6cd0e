#pragma once

#include <optional>
#include <string>

#include "app/editing/DeskFacts.h"
#include "core/model/KeyNames.h"

namespace ordalux {

// What the General section says about the desktop's own settings.

// The Mission Control card, by whether displays have separate Spaces (none: the setting could
// not be read): a headline, and advice (with a button to the setting) unless it is as it should be.
struct MissionControlText {
    std::string headline;
    std::string advice;  // empty: no advice and no button

    bool operator==(const MissionControlText&) const = default;
};
MissionControlText missionControlText(std::optional<bool> separateSpaces);

// The Accessibility banner's message; none while the permission is granted and answers.
std::optional<std::string> accessibilityBannerText(AccessibilityState state);

// The subtitle of "Glide windows into place": what turns the glide off by itself, in the words
// of the desktop whose keys the style names (Linux desktops have an animations switch).
std::string glideSubtitle(KeyNameStyle names);

}  // namespace ordalux
