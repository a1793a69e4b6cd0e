#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Uuid.h"
#include "core/model/DisplayInfo.h"
#include "core/model/PresetGutter.h"
#include "core/model/SceneRecord.h"

namespace ordalux {

// What the Scenes pane shows, computed from plain data.
namespace ScenesPaneModel {

// The scenes of the current desk, in stored order.
std::vector<SceneRecord> deskScenes(const std::vector<SceneRecord>& scenes,
                                    const std::string& currentConfigID);
// The picked scene when it is one of the desk's, else the desk's first; none without scenes.
std::optional<SceneRecord> selected(const std::vector<SceneRecord>& deskScenes,
                                    const std::optional<Uuid>& selectedID);
// The header's title: the selected scene's name, else "Scenes".
std::string title(const std::optional<SceneRecord>& selected);
// "Home · Studio Display + Built-in".
std::string subtitle(const std::string& deskName, const std::vector<DisplayInfo>& live);
// "3 windows · 1 open on apply · tap Edit to rearrange, or apply as is"; `isRunning` is asked
// about each window's application.
std::string summary(const SceneRecord& scene,
                    const std::function<bool(const std::string& bundleID)>& isRunning);
// The gaps menu is offered only for a scene with a window made from a preset cell.
bool offersGaps(const SceneRecord& scene);
// The page dots show only when the chips overflow by more than one point.
bool showsDots(double contentWidth, double containerWidth);
// The header's button: "Done" while Scene Studio is open on the scene, else "Edit".
std::string editTitle(bool editing);
// A gutter as the gaps menu names it: "None", "Minimal", "Big".
std::string gutterTitle(PresetGutter gutter);
// "Apply Focus", "Revert Focus".
std::string applyTitle(const SceneRecord& scene);
std::string revertTitle(const SceneRecord& scene);

inline constexpr const char* emptyText =
    "No scenes on this desk yet. Pick a preset above, or start from your current windows.";

}  // namespace ScenesPaneModel
}  // namespace ordalux
