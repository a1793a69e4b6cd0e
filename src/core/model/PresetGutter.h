#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/JSONCoding.h"

namespace ordalux {

// The spacing left between the windows of a scene stamped from a preset.
enum class PresetGutter { none, minimal, big };

inline constexpr std::array<PresetGutter, 3> allPresetGutters{PresetGutter::none, PresetGutter::minimal,
                                                              PresetGutter::big};

// The stored text: "none", "minimal", "big".
std::string toString(PresetGutter gutter);
// Nothing for any text other than the three (letter case counts).
std::optional<PresetGutter> presetGutterFromString(std::string_view raw);
// The spacing in points: 0, 8, 24.
double points(PresetGutter gutter);

template <>
struct JSONCoding<PresetGutter> {
    static Json encode(PresetGutter value);
    static void write(JSONWriter& writer, PresetGutter value);
    static PresetGutter decode(const JSONReader& reader);
};

}  // namespace ordalux
