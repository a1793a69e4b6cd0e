#include "core/presets/PresetExporter.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>

#include "core/base/Text.h"
#include "core/presets/PresetStamper.h"

namespace ordalux::PresetExporter {

namespace {

// Replaces every user-perceived character whose first code point is neither alphabetic nor numeric
// with "-". A letter with combining marks stays whole.
std::string dashNonAlphanumerics(const std::string& text) {
    std::string result;
    for (const std::string& character : Text::graphemes(text))
        result += Text::startsWithLetterOrNumber(character) ? character : "-";
    return result;
}

// A rectangle's size as the window system reads it: the size itself, turned around when negative
// (not maxX - minX, which can differ from it in the last bits).
double extentWidth(const Rect& r) { return std::abs(r.size.width); }
double extentHeight(const Rect& r) { return std::abs(r.size.height); }

// value × 100 rounded half away from zero, divided by 100.
double roundedToHundredths(double value) { return std::round(value * 100) / 100; }

// "%.2f" in any process locale.
std::string fixed2(double value) {
    char buffer[400];  // the longest finite double in fixed notation with two decimals fits
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string rectText(const Rect& rect) {
    return "CGRect(x: " + fixed2(rect.origin.x) + ", y: " + fixed2(rect.origin.y) +
           ", width: " + fixed2(rect.size.width) + ", height: " + fixed2(rect.size.height) + ")";
}

// Backslashes doubled first, then a backslash before every double quote.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

std::string quoted(const std::string& text) {
    // Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on `"\"" + std::string`.
    std::string out(1, '"');
    out += escaped(text);
    out += '"';
    return out;
}

const std::string indent4(4, ' ');
const std::string indent12(12, ' ');
const std::string indent23(23, ' ');

std::string slotText(const PresetSlot& slot) {
    std::string text = indent12 + "PresetSlot(role: " + quoted(slot.role) + ",\n";
    text += indent23 + "candidates: [";
    for (std::size_t i = 0; i < slot.candidates.size(); ++i) {
        if (i > 0) text += ", ";
        text += quoted(slot.candidates[i]);
    }
    text += "],\n";
    text += indent23 + "unitRect: " + rectText(slot.unitRect);
    if (slot.isOptional) text += ",\n" + indent23 + "isOptional: true";
    if (slot.displayIndex != 0)
        text += ",\n" + indent23 + "displayIndex: " + std::to_string(slot.displayIndex);
    if (slot.fallbackUnitRect)
        text += ",\n" + indent23 + "fallbackUnitRect: " + rectText(*slot.fallbackUnitRect);
    text += ")";
    return text;
}

}  // namespace

std::string slug(std::string_view text) {
    std::string result = dashNonAlphanumerics(Text::lowercased(text));
    for (std::size_t at = result.find("--"); at != std::string::npos; at = result.find("--", at))
        result.erase(at, 1);
    const auto first = result.find_first_not_of('-');
    if (first == std::string::npos) return "";
    const auto last = result.find_last_not_of('-');
    return result.substr(first, last - first + 1);
}

ScenePreset preset(const Layout& layout, const std::string& name) {
    const std::vector<DisplayInfo> ordered =
        PresetStamper::orderedDisplays(layout.displays).value_or(layout.displays);

    // Display UUIDs are compared as Unicode text; a UUID listed twice takes its later entry.
    std::map<std::string, std::int64_t> indexByUuid;
    for (std::size_t i = 0; i < ordered.size(); ++i)
        indexByUuid[Text::nfc(ordered[i].uuid)] = static_cast<std::int64_t>(i);
    std::map<std::string, Rect> visibleFrameByUuid;
    for (const DisplayInfo& display : layout.displays)
        visibleFrameByUuid[Text::nfc(display.uuid)] = display.visibleFrame;

    std::vector<PresetSlot> slots;
    slots.reserve(layout.windows.size());
    for (const WindowRecord& window : layout.windows) {
        const std::string key = Text::nfc(window.displayUUID);
        Rect unitRect = Rect::make(0, 0, 0, 0);
        if (auto found = visibleFrameByUuid.find(key); found != visibleFrameByUuid.end()) {
            const Rect v = found->second;
            if (extentWidth(v) > 0 && extentHeight(v) > 0) {
                const Rect& f = window.frame;
                unitRect = Rect::make(roundedToHundredths((f.minX() - v.minX()) / extentWidth(v)),
                                      roundedToHundredths((f.minY() - v.minY()) / extentHeight(v)),
                                      roundedToHundredths(extentWidth(f) / extentWidth(v)),
                                      roundedToHundredths(extentHeight(f) / extentHeight(v)));
            }
        }
        auto index = indexByUuid.find(key);
        slots.push_back(PresetSlot{window.appName,
                                   {window.bundleID},
                                   unitRect,
                                   false,
                                   index == indexByUuid.end() ? 0 : index->second,
                                   std::nullopt});
    }

    return ScenePreset{slug(name),           name, "", "square.grid.2x2", false, false, std::move(slots),
                       PresetGutter::minimal};
}

std::string sourceSnippet(const ScenePreset& preset) {
    std::string text = "ScenePreset(\n" + indent4;
    text += "id: " + quoted(preset.id) + ", name: " + quoted(preset.name) + ",\n";
    text += indent4 + "blurb: " + quoted(preset.blurb) + ",\n";
    text += indent4 + "symbol: " + quoted(preset.symbol);
    if (preset.hidesOtherApps) text += ", hidesOtherApps: true";
    if (preset.closesOtherApps) text += ", closesOtherApps: true";
    text += ",\n" + indent4 + "slots: [\n";
    for (std::size_t i = 0; i < preset.slots.size(); ++i) {
        if (i > 0) text += ",\n";
        text += slotText(preset.slots[i]);
    }
    text += "\n";
    switch (preset.gutter) {
        case PresetGutter::minimal:
            text += indent12 + "])";
            break;
        case PresetGutter::none:
            text += indent12 + "], gutter: .none)";
            break;
        case PresetGutter::big:
            text += indent12 + "], gutter: .big)";
            break;
    }
    return text;
}

std::string sourceSnippet(const Layout& layout, const std::string& name) {
    return sourceSnippet(preset(layout, name));
}

}  // namespace ordalux::PresetExporter
