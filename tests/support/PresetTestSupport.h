#pragma once

#include <stdexcept>
#include <string>

#include "core/model/DisplayInfo.h"
#include "core/presets/PresetCatalog.h"

// What the preset tests build their desks and presets from.
namespace ordalux::presettest {

// A display whose hardware identity and name are made from its UUID.
inline DisplayInfo display(std::string uuid, Rect frame, Rect visibleFrame) {
    return DisplayInfo{uuid, "EDID-" + uuid, "Display " + uuid, false, frame, visibleFrame};
}

// The built-in preset with the id; a test naming an unknown one fails.
inline const ScenePreset& catalogPreset(const std::string& id) {
    for (const ScenePreset& preset : PresetCatalog::all())
        if (preset.id == id) return preset;
    throw std::runtime_error("no preset " + id);
}

}  // namespace ordalux::presettest
