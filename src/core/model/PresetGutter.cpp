#include "core/model/PresetGutter.h"

#include "core/base/OrdaluxJSON.h"

namespace ordalux {

std::string toString(PresetGutter gutter) {
    switch (gutter) {
        case PresetGutter::none:
            return "none";
        case PresetGutter::minimal:
            return "minimal";
        case PresetGutter::big:
            return "big";
    }
    return "";
}

std::optional<PresetGutter> presetGutterFromString(std::string_view raw) {
    for (PresetGutter gutter : allPresetGutters)
        if (toString(gutter) == raw) return gutter;
    return std::nullopt;
}

double points(PresetGutter gutter) {
    switch (gutter) {
        case PresetGutter::none:
            return 0;
        case PresetGutter::minimal:
            return 8;
        case PresetGutter::big:
            return 24;
    }
    return 0;
}

Json JSONCoding<PresetGutter>::encode(PresetGutter value) { return Json(toString(value)); }

void JSONCoding<PresetGutter>::write(JSONWriter& writer, PresetGutter value) {
    writer.string(toString(value));
}

PresetGutter JSONCoding<PresetGutter>::decode(const JSONReader& reader) {
    const std::string raw = reader.as<std::string>();
    auto gutter = presetGutterFromString(raw);
    if (!gutter) reader.corrupted("unknown gutter " + raw);
    return *gutter;
}

}  // namespace ordalux
