#pragma once

#include <string>
#include <string_view>

#include "core/model/Layout.h"
#include "core/presets/ScenePreset.h"

namespace ordalux {

// Tools for making new built-in presets: a saved layout becomes a preset, and a preset becomes the
// source text of a catalog entry.
namespace PresetExporter {

// Lowercase, every character that is neither a letter nor a number turned into "-", runs of "-"
// collapsed and "-" trimmed from both ends: "Dev Desk — Dual" gives "dev-desk-dual".
std::string slug(std::string_view text);

// One required slot per window, in the layout's window order, with the window's cell in fractions
// of its display's visible frame (rounded to two decimals) and its display's index in preset
// display order.
ScenePreset preset(const Layout& layout, const std::string& name);

// The preset spelled out as a catalog entry.
std::string sourceSnippet(const ScenePreset& preset);
// The snippet of preset(layout, name).
std::string sourceSnippet(const Layout& layout, const std::string& name);

}  // namespace PresetExporter
}  // namespace ordalux
