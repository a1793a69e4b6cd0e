#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/model/DisplayInfo.h"
#include "core/spaces/SpaceInfo.h"

namespace ordalux {

// Which of a scene's assigned Desktops still exist, and how a Desktop is named to the user.
namespace DesktopResolution {

struct Result {
    std::map<std::string, SpaceInfo> resolved;   // bundle identifier → the live Space
    std::map<std::string, std::string> missing;  // bundle identifier → the UUID no live Space has

    bool operator==(const Result&) const = default;
};

// Assignments: bundle identifier (case as stored) → Space UUID. UUIDs are compared as
// exact texts; when live Spaces share a UUID the first listed is used.
Result resolve(const std::map<std::string, std::string>& assignments, const std::vector<SpaceInfo>& live);

// "Desktop N", followed by " (display name)" when there are at least two displays.
std::string label(const SpaceInfo& space, const std::vector<DisplayInfo>& displays);

}  // namespace DesktopResolution

}  // namespace ordalux
