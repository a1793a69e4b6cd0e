#pragma once

#include <string_view>
#include <vector>

#include "core/presets/ScenePreset.h"

namespace ordalux {

// The presets built into the program.
namespace PresetCatalog {

// The candidate that stands for the user's default web browser.
inline constexpr std::string_view defaultBrowserToken = "$defaultBrowser";

// The ten built-in presets, in gallery order. Built once, on first use, and never changed.
const std::vector<ScenePreset>& all();

}  // namespace PresetCatalog
}  // namespace ordalux
