#include "core/spaces/SpaceNavigation.h"

namespace ordalux::SpaceNavigation {

std::optional<std::int64_t> steps(const SpaceInfo& target, const std::vector<SpaceInfo>& spaces) {
    for (const SpaceInfo& space : spaces) {
        if (space.displayID == target.displayID && space.isCurrent) return target.index - space.index;
    }
    return std::nullopt;
}

std::optional<std::int64_t> stepsToUUID(std::string_view uuid, const std::vector<SpaceInfo>& spaces) {
    for (const SpaceInfo& space : spaces) {
        if (space.uuid == uuid) return steps(space, spaces);
    }
    return std::nullopt;
}

}  // namespace ordalux::SpaceNavigation
