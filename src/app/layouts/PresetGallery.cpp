#include "app/layouts/PresetGallery.h"

#include <algorithm>

#include "app/layouts/PresetEnvironment.h"

namespace ordalux::PresetGallery {

std::vector<ScenePreset> visiblePresets(const std::vector<ScenePreset>& catalog, std::size_t displayCount) {
    std::vector<ScenePreset> out;
    for (const ScenePreset& p : catalog)
        if (!p.isDualMonitor() || displayCount > 1) out.push_back(p);
    return out;
}

namespace {
PresetResolution resolve(const ScenePreset& preset, PresetEnvironment& environment) {
    return PresetResolver::resolve(preset, environment.substitutions(),
                                   [&](const std::string& id) { return environment.isInstalled(id); });
}
}  // namespace

Pick pick(const ScenePreset& preset, PresetEnvironment& environment) {
    Pick out;
    out.resolution = resolve(preset, environment);
    out.needsGapSheet = std::any_of(out.resolution.gaps.begin(), out.resolution.gaps.end(),
                                    [](const PresetSlot& s) { return !s.isOptional; });
    return out;
}

std::string previewLabel(const ScenePreset& preset, const PresetSlot& slot, PresetEnvironment& environment) {
    const auto resolution = resolve(preset, environment);
    auto assigned = resolution.assignments.find(slot.role);
    if (assigned == resolution.assignments.end()) return youllPick;
    return environment.appName(assigned->second);
}

std::vector<AppChoice> selectableApps(const std::vector<AppChoice>& apps,
                                      const std::set<std::string>& excluded) {
    std::vector<AppChoice> out;
    for (const AppChoice& app : apps)
        if (!excluded.count(app.bundleID)) out.push_back(app);
    return out;
}

std::set<std::string> excluded(const std::map<std::string, std::string>& assignments) {
    std::set<std::string> out;
    for (const auto& [role, id] : assignments) out.insert(id);
    return out;
}

bool requiredFilled(const std::vector<PresetSlot>& gaps, const std::map<std::string, std::string>& picks) {
    for (const PresetSlot& slot : gaps) {
        if (slot.isOptional) continue;
        auto it = picks.find(slot.role);
        if (it == picks.end() || it->second.empty()) return false;
    }
    std::set<std::string> seen;
    for (const auto& [role, id] : picks)
        if (!id.empty() && !seen.insert(id).second) return false;
    return true;
}

std::map<std::string, std::string> finishPicks(std::map<std::string, std::string> assignments,
                                               const std::map<std::string, std::string>& picks) {
    for (const auto& [role, id] : picks)
        if (!id.empty()) assignments[role] = id;
    return assignments;
}

std::string noChoiceTitle(const PresetSlot& slot) { return slot.isOptional ? "Skip" : "Choose an app…"; }

std::string gapSheetTitle(const ScenePreset& preset) { return "Set up " + preset.name; }

Rect thumbnailTile(const PresetSlot& slot, Size outline) {
    const Rect& u = slot.unitRect;
    return Rect::make(u.minX() * outline.width + 1, u.minY() * outline.height + 1,
                      u.width() * outline.width - 2, u.height() * outline.height - 2);
}

}  // namespace ordalux::PresetGallery
