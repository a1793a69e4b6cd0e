#include "app/layouts/ScenesPaneModel.h"

#include <algorithm>

namespace ordalux::ScenesPaneModel {

std::vector<SceneRecord> deskScenes(const std::vector<SceneRecord>& scenes,
                                    const std::string& currentConfigID) {
    std::vector<SceneRecord> out;
    for (const SceneRecord& s : scenes)
        if (s.configID == currentConfigID) out.push_back(s);
    return out;
}

std::optional<SceneRecord> selected(const std::vector<SceneRecord>& desk,
                                    const std::optional<Uuid>& selectedID) {
    if (selectedID)
        for (const SceneRecord& s : desk)
            if (s.id == *selectedID) return s;
    if (desk.empty()) return std::nullopt;
    return desk.front();
}

std::string title(const std::optional<SceneRecord>& selected) { return selected ? selected->name : "Scenes"; }

std::string subtitle(const std::string& deskName, const std::vector<DisplayInfo>& live) {
    std::string names;
    for (std::size_t i = 0; i < live.size(); ++i) names += (i ? " + " : "") + live[i].name;
    return deskName + " · " + names;
}

std::string summary(const SceneRecord& scene,
                    const std::function<bool(const std::string& bundleID)>& isRunning) {
    const auto& windows = scene.layout.windows;
    const auto missing = std::count_if(windows.begin(), windows.end(),
                                       [&](const WindowRecord& w) { return !isRunning(w.bundleID); });
    std::string text = std::to_string(windows.size()) + " windows";
    if (missing > 0) text += " · " + std::to_string(missing) + " open on apply";
    return text + " · tap Edit to rearrange, or apply as is";
}

bool offersGaps(const SceneRecord& scene) {
    return std::any_of(scene.layout.windows.begin(), scene.layout.windows.end(),
                       [](const WindowRecord& w) { return w.unitCell.has_value(); });
}

bool showsDots(double contentWidth, double containerWidth) { return contentWidth > containerWidth + 1; }

std::string editTitle(bool editing) { return editing ? "Done" : "Edit"; }

std::string gutterTitle(PresetGutter gutter) {
    switch (gutter) {
        case PresetGutter::none:
            return "None";
        case PresetGutter::minimal:
            return "Minimal";
        case PresetGutter::big:
            return "Big";
    }
    return "";
}

std::string applyTitle(const SceneRecord& scene) { return "Apply " + scene.name; }
std::string revertTitle(const SceneRecord& scene) { return "Revert " + scene.name; }

}  // namespace ordalux::ScenesPaneModel
