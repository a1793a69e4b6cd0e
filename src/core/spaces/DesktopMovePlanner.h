#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/spaces/SpaceInfo.h"
#include "core/spaces/SpacesPlist.h"

namespace ordalux {

// Applications that go to one Desktop together.
struct DesktopMoveGroup {
    SpaceInfo target;
    std::vector<std::string> bundleIDs;  // ascending, by character code

    bool operator==(const DesktopMoveGroup&) const = default;
};

// Orders a scene's Desktop moves. Texts are ordered by character code, case-sensitive.
namespace DesktopMovePlanner {

struct Plan {
    std::vector<DesktopMoveGroup> groups;  // by display identifier, then left to right
    std::vector<std::string> pinned;       // already bound in the Dock; left alone; ascending

    bool operator==(const Plan&) const = default;
};

// `resolved`: bundle identifier → live target Space. An application that the Dock binds to
// any Desktop (its identifier compared in lower case) is pinned and left alone.
Plan plan(const std::map<std::string, SpaceInfo>& resolved, const Bindings& bindings);

// The numbers N of the Dock's "Desktop on Display N" to try, in order: the display's own
// position + 1 first, then every other number from 1 to max(displayCount, 1).
std::vector<std::int64_t> dockDisplayCandidates(std::int64_t displayIndex, std::int64_t displayCount);

}  // namespace DesktopMovePlanner

}  // namespace ordalux
