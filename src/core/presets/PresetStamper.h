#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "core/base/Geometry.h"
#include "core/base/Uuid.h"
#include "core/model/DisplayInfo.h"
#include "core/model/PresetGutter.h"
#include "core/model/SceneRecord.h"
#include "core/presets/ScenePreset.h"

namespace ordalux {

// Turns a preset whose roles have applications into a new scene for the current displays, and
// re-spaces a stamped scene when its gutter changes. Pure computation on values.
namespace PresetStamper {

using AppNameLookup = std::function<std::string(const std::string& bundleID)>;

// The gutter a scene gets when nothing else says otherwise, in points.
inline constexpr double defaultGutter = 8;

// The space in points between stamped windows: none 0, minimal 8, big 24.
double gutterWidth(PresetGutter gutter);

// The first display whose frame starts exactly at (0, 0); otherwise the one with the largest frame
// area, the earliest on ties. Nothing for an empty list.
std::optional<DisplayInfo> primaryDisplay(const std::vector<DisplayInfo>& displays);

// The primary display, then every display with another uuid by the left edge of its frame
// (a stable sort). Nothing exactly when there is no primary display.
std::optional<std::vector<DisplayInfo>> orderedDisplays(const std::vector<DisplayInfo>& displays);

// The base name when it is not taken (same Unicode text; letter case counts), else "base 2",
// "base 3" … whichever is the first free one.
std::string uniqueName(const std::string& base, const std::vector<std::string>& existing);

// The cell scaled into the visible frame and inset so that outer edges keep a full gutter from the
// frame's edges and neighbouring cells end up exactly one gutter apart. Never a negative size.
Rect applyGutter(const Rect& cell, const Rect& within, double gutter);

// The rectangle shrunk to fit the bounds and moved inside them.
Rect clamp(const Rect& rect, const Rect& within);

// A new scene for the given displays, or nothing when there is no display or no slot produced a
// window. `id` and `now` are the new scene's identity and creation time. A slot whose own cell
// gives no finite frame takes its fallback cell on the primary display, or is left out.
std::optional<SceneRecord> stamp(const ScenePreset& preset,
                                 const std::map<std::string, std::string>& assignments,
                                 const AppNameLookup& appName, const std::vector<DisplayInfo>& displays,
                                 const std::string& configID, const std::string& deskName,
                                 const std::vector<std::string>& existingSceneNames, const Uuid& id,
                                 Date now);

// As above with a fresh random identity, created now.
std::optional<SceneRecord> stamp(const ScenePreset& preset,
                                 const std::map<std::string, std::string>& assignments,
                                 const AppNameLookup& appName, const std::vector<DisplayInfo>& displays,
                                 const std::string& configID, const std::string& deskName,
                                 const std::vector<std::string>& existingSceneNames);

// A copy of the scene with the new gutter and every preset-made window placed again from its cell,
// on the scene's own stored displays (the primary one when the window's display index is not
// among them). Other windows, and windows whose cell gives no finite frame, are left as they are.
SceneRecord reGutter(const SceneRecord& scene, PresetGutter gutter);

}  // namespace PresetStamper
}  // namespace ordalux
