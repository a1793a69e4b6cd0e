#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/spaces/SpaceInfo.h"

namespace ordalux {

// One-Desktop steps from a display's current Desktop to a target: positive to the right,
// negative to the left, 0 when the target is already shown; nothing when the target's
// display has no current Desktop in the list.
namespace SpaceNavigation {

std::optional<std::int64_t> steps(const SpaceInfo& target, const std::vector<SpaceInfo>& spaces);
std::optional<std::int64_t> stepsToUUID(std::string_view uuid, const std::vector<SpaceInfo>& spaces);

}  // namespace SpaceNavigation

}  // namespace ordalux
