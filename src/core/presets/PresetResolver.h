#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/presets/ScenePreset.h"

namespace ordalux {

// Which application fills each role of a preset, and which slots found none.
struct PresetResolution {
    // role → bundle identifier of the application chosen for it
    std::map<std::string, std::string> assignments;
    // The slots, in preset order, for which no candidate is installed (optional ones included).
    std::vector<PresetSlot> gaps;

    bool operator==(const PresetResolution&) const = default;
};

// Matches a preset's slots to installed applications. Pure: what the machine has is asked of the caller.
namespace PresetResolver {

using IsInstalled = std::function<bool(const std::string& bundleID)>;

// For each slot in order: candidates beginning with "$" are replaced by their substitution (or dropped
// when there is none); isInstalled is asked about the expanded candidates in order, and the first
// that answers true fills the role. A slot with no such candidate becomes a gap.
PresetResolution resolve(const ScenePreset& preset, const std::map<std::string, std::string>& substitutions,
                         const IsInstalled& isInstalled);

}  // namespace PresetResolver
}  // namespace ordalux
