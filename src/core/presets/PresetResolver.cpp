#include "core/presets/PresetResolver.h"

namespace ordalux::PresetResolver {

PresetResolution resolve(const ScenePreset& preset, const std::map<std::string, std::string>& substitutions,
                         const IsInstalled& isInstalled) {
    PresetResolution resolution;
    for (const PresetSlot& slot : preset.slots) {
        std::vector<std::string> expanded;
        expanded.reserve(slot.candidates.size());
        for (const std::string& candidate : slot.candidates) {
            if (!candidate.starts_with('$')) {
                expanded.push_back(candidate);
                continue;
            }
            // A token stands for what the caller says it is; its value is never expanded again.
            if (auto found = substitutions.find(candidate); found != substitutions.end())
                expanded.push_back(found->second);
        }

        bool filled = false;
        for (const std::string& bundleID : expanded) {
            if (isInstalled(bundleID)) {
                resolution.assignments[slot.role] = bundleID;
                filled = true;
                break;
            }
        }
        if (!filled) resolution.gaps.push_back(slot);
    }
    return resolution;
}

}  // namespace ordalux::PresetResolver
