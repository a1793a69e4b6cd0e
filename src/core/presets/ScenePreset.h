#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "core/model/PresetGutter.h"

namespace ordalux {

// One role of a preset: which applications may fill it, in order of preference, and the cell its
// window takes on a display.
struct PresetSlot {
    // Shown to the user; the resolution's assignments are keyed by it.
    std::string role;
    // Bundle identifiers in order of preference; an entry beginning with "$" is a token that the
    // caller's substitutions replace (see PresetCatalog::defaultBrowserToken).
    std::vector<std::string> candidates;
    // The cell in fractions of the display's visible frame: x and y from its top-left corner
    // (y grows downwards), width and height as fractions of its size.
    Rect unitRect;
    // The slot may stay empty.
    bool isOptional = false;
    // 0 is the primary display, 1 the next in left-to-right display order, and so on.
    std::int64_t displayIndex = 0;
    // The cell used on the primary display when the display named by displayIndex is missing.
    std::optional<Rect> fallbackUnitRect;

    bool operator==(const PresetSlot&) const = default;
};

// A recipe for a new scene: named role slots with their cells.
struct ScenePreset {
    std::string id;  // lowercase slug, e.g. "client-call"
    std::string name;
    std::string blurb;
    std::string symbol;  // name of the symbol image shown as its icon
    bool hidesOtherApps = false;
    bool closesOtherApps = false;
    // In order; the first slot's window ends up frontmost.
    std::vector<PresetSlot> slots;
    PresetGutter gutter = PresetGutter::minimal;

    bool operator==(const ScenePreset&) const = default;

    // True when some slot wants a display other than the primary one.
    bool isDualMonitor() const {
        for (const PresetSlot& slot : slots)
            if (slot.displayIndex != 0) return true;
        return false;
    }
};

}  // namespace ordalux
