#include "core/presets/PresetFile.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/PresetGutter.h"

namespace ordalux {

namespace {

// The symbol a preset gets when its file names none.
constexpr const char* defaultSymbol = "square.grid.2x2";

// A unit rectangle as the file writes it: {"x", "y", "width", "height"}.
struct UnitRectDTO {
    static Json encode(const Rect& rect) {
        Json object = Json::object();
        object["x"] = OrdaluxJSON::number(rect.origin.x);
        object["y"] = OrdaluxJSON::number(rect.origin.y);
        object["width"] = OrdaluxJSON::number(rect.size.width);
        object["height"] = OrdaluxJSON::number(rect.size.height);
        return object;
    }
    static void write(JSONWriter& writer, const Rect& rect) {
        writer.beginObject();
        writer.member("height", rect.size.height);
        writer.member("width", rect.size.width);
        writer.member("x", rect.origin.x);
        writer.member("y", rect.origin.y);
        writer.endObject();
    }
    static Rect decode(const JSONReader& reader) {
        reader.expectObject();
        return Rect::make(reader.required<double>("x"), reader.required<double>("y"),
                          reader.required<double>("width"), reader.required<double>("height"));
    }
};

}  // namespace

Json JSONCoding<PresetSlot>::encode(const PresetSlot& value) {
    Json object = Json::object();
    object["role"] = value.role;
    object["candidates"] = JSONCoding<std::vector<std::string>>::encode(value.candidates);
    object["unitRect"] = UnitRectDTO::encode(value.unitRect);
    object["isOptional"] = value.isOptional;
    object["displayIndex"] = value.displayIndex;
    if (value.fallbackUnitRect) object["fallbackUnitRect"] = UnitRectDTO::encode(*value.fallbackUnitRect);
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<PresetSlot>::write(JSONWriter& writer, const PresetSlot& value) {
    writer.beginObject();
    writer.member("candidates", value.candidates);
    writer.member("displayIndex", value.displayIndex);
    if (value.fallbackUnitRect) {
        writer.key("fallbackUnitRect");
        UnitRectDTO::write(writer, *value.fallbackUnitRect);
    }
    writer.member("isOptional", value.isOptional);
    writer.member("role", value.role);
    writer.key("unitRect");
    UnitRectDTO::write(writer, value.unitRect);
    writer.endObject();
}

PresetSlot JSONCoding<PresetSlot>::decode(const JSONReader& reader) {
    reader.expectObject();
    PresetSlot slot;
    slot.role = reader.required<std::string>("role");
    slot.candidates = reader.required<std::vector<std::string>>("candidates");
    slot.unitRect = UnitRectDTO::decode(reader["unitRect"]);
    slot.isOptional = reader.optional<bool>("isOptional").value_or(false);
    slot.displayIndex = reader.optional<std::int64_t>("displayIndex").value_or(0);
    if (auto fallback = reader.member("fallbackUnitRect"))
        slot.fallbackUnitRect = UnitRectDTO::decode(*fallback);
    return slot;
}

Json JSONCoding<ScenePreset>::encode(const ScenePreset& value) {
    Json object = Json::object();
    object["id"] = value.id;
    object["name"] = value.name;
    object["blurb"] = value.blurb;
    object["symbol"] = value.symbol;
    object["hidesOtherApps"] = value.hidesOtherApps;
    object["closesOtherApps"] = value.closesOtherApps;
    object["slots"] = JSONCoding<std::vector<PresetSlot>>::encode(value.slots);
    object["gutter"] = JSONCoding<PresetGutter>::encode(value.gutter);
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<ScenePreset>::write(JSONWriter& writer, const ScenePreset& value) {
    writer.beginObject();
    writer.member("blurb", value.blurb);
    writer.member("closesOtherApps", value.closesOtherApps);
    writer.member("gutter", value.gutter);
    writer.member("hidesOtherApps", value.hidesOtherApps);
    writer.member("id", value.id);
    writer.member("name", value.name);
    writer.member("slots", value.slots);
    writer.member("symbol", value.symbol);
    writer.endObject();
}

ScenePreset JSONCoding<ScenePreset>::decode(const JSONReader& reader) {
    reader.expectObject();
    ScenePreset preset;
    preset.id = reader.required<std::string>("id");
    preset.name = reader.required<std::string>("name");
    preset.blurb = reader.optional<std::string>("blurb").value_or("");
    preset.symbol = reader.optional<std::string>("symbol").value_or(defaultSymbol);
    preset.hidesOtherApps = reader.optional<bool>("hidesOtherApps").value_or(false);
    preset.closesOtherApps = reader.optional<bool>("closesOtherApps").value_or(false);
    preset.slots = reader.required<std::vector<PresetSlot>>("slots");
    preset.gutter = reader.optional<PresetGutter>("gutter").value_or(PresetGutter::minimal);
    return preset;
}

Json JSONCoding<PresetFile>::encode(const PresetFile& value) {
    Json object = Json::object();
    object["version"] = value.version;
    object["preset"] = JSONCoding<ScenePreset>::encode(value.preset);
    return object;
}

void JSONCoding<PresetFile>::write(JSONWriter& writer, const PresetFile& value) {
    writer.beginObject();
    writer.member("preset", value.preset);
    writer.member("version", value.version);
    writer.endObject();
}

PresetFile JSONCoding<PresetFile>::decode(const JSONReader& reader) {
    reader.expectObject();
    return PresetFile{reader.required<std::int64_t>("version"), reader.required<ScenePreset>("preset")};
}

std::string PresetFile::encode(const ScenePreset& preset) {
    return OrdaluxJSON::encoder().encode(PresetFile{currentVersion, preset});
}

ScenePreset PresetFile::decode(std::string_view data) {
    const OrdaluxJSON::Document document(data);
    const JSONReader root = document.reader();
    // Look at the version alone first, so that a file of another version is refused for that
    // reason whatever else it holds.
    root.expectObject();
    const std::int64_t version = root.required<std::int64_t>("version");
    if (version != currentVersion) throw Error::unsupportedVersion(version);
    return root.as<PresetFile>().preset;
}

}  // namespace ordalux
