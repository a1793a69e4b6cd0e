#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/layouts/AppChoice.h"
#include "core/base/Geometry.h"
#include "core/presets/PresetResolver.h"
#include "core/presets/ScenePreset.h"

namespace ordalux {

class PresetEnvironment;

// The preset gallery and its two sheets, computed from plain data.
namespace PresetGallery {

// The presets shown: the whole catalog, without the dual-display ones unless more than one
// display is connected.
std::vector<ScenePreset> visiblePresets(const std::vector<ScenePreset>& catalog, std::size_t displayCount);

// A pick: the roles filled, the slots left open, and whether the gap sheet must ask (some
// open slot is required); otherwise the preset is stamped straight away without the open ones.
struct Pick {
    PresetResolution resolution;
    bool needsGapSheet = false;
};
Pick pick(const ScenePreset& preset, PresetEnvironment& environment);

// The preview sheet's label for one role: the application that would fill it, by name, or
// "— (you'll pick)".
std::string previewLabel(const ScenePreset& preset, const PresetSlot& slot, PresetEnvironment& environment);
inline constexpr const char* youllPick = "— (you'll pick)";

// The gap sheet. Its choices: the offered applications without those the resolver gave to
// other roles, in order.
std::vector<AppChoice> selectableApps(const std::vector<AppChoice>& apps,
                                      const std::set<std::string>& excluded);
// The ids the resolver assigned (never offered again).
std::set<std::string> excluded(const std::map<std::string, std::string>& assignments);
// "Continue" is enabled when every required open role has a choice and no application is
// chosen twice (an empty choice is none).
bool requiredFilled(const std::vector<PresetSlot>& gaps, const std::map<std::string, std::string>& picks);
// What "Continue" hands back: the picks without empty choices, merged over the assignments.
std::map<std::string, std::string> finishPicks(std::map<std::string, std::string> assignments,
                                               const std::map<std::string, std::string>& picks);
// The first item of a role's picker.
std::string noChoiceTitle(const PresetSlot& slot);
std::string gapSheetTitle(const ScenePreset& preset);
inline constexpr const char* gapSheetPrompt = "Pick apps for these roles.";

// The miniature of a preset: one tile per shown slot of one display outline of w × h.
Rect thumbnailTile(const PresetSlot& slot, Size outline);

}  // namespace PresetGallery
}  // namespace ordalux
