#include "core/model/SceneRecord.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

using TextMap = std::map<std::string, std::string>;

bool SceneRecord::operator==(const SceneRecord& other) const {
    return id == other.id && RecordEquality::text(configID, other.configID) &&
           RecordEquality::text(name, other.name) && createdAt == other.createdAt &&
           opensMissingApps == other.opensMissingApps && hidesOtherApps == other.hidesOtherApps &&
           closesOtherApps == other.closesOtherApps &&
           RecordEquality::text(wallpaperPath, other.wallpaperPath) && hotKey == other.hotKey &&
           gutter == other.gutter && layout == other.layout &&
           RecordEquality::textMaps(desktopAssignments, other.desktopAssignments);
}

bool SceneFile::operator==(const SceneFile& other) const {
    return RecordEquality::textMaps(lastAppliedByConfig, other.lastAppliedByConfig) && scenes == other.scenes;
}

Json JSONCoding<SceneRecord>::encode(const SceneRecord& value) {
    Json object = Json::object();
    object["id"] = JSONCoding<Uuid>::encode(value.id);
    object["configID"] = value.configID;
    object["name"] = value.name;
    object["createdAt"] = JSONCoding<Date>::encode(value.createdAt);
    object["opensMissingApps"] = value.opensMissingApps;
    object["hidesOtherApps"] = value.hidesOtherApps;
    object["closesOtherApps"] = value.closesOtherApps;
    if (value.wallpaperPath) object["wallpaperPath"] = *value.wallpaperPath;
    if (value.hotKey) object["hotKey"] = JSONCoding<HotKeyCombo>::encode(*value.hotKey);
    object["gutter"] = JSONCoding<PresetGutter>::encode(value.gutter);
    object["layout"] = JSONCoding<Layout>::encode(value.layout);
    object["desktopAssignments"] = JSONCoding<TextMap>::encode(value.desktopAssignments);
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<SceneRecord>::write(JSONWriter& writer, const SceneRecord& value) {
    writer.beginObject();
    writer.member("closesOtherApps", value.closesOtherApps);
    writer.member("configID", value.configID);
    writer.member("createdAt", value.createdAt);
    writer.member("desktopAssignments", value.desktopAssignments);
    writer.member("gutter", value.gutter);
    writer.member("hidesOtherApps", value.hidesOtherApps);
    if (value.hotKey) writer.member("hotKey", *value.hotKey);
    writer.member("id", value.id);
    writer.member("layout", value.layout);
    writer.member("name", value.name);
    writer.member("opensMissingApps", value.opensMissingApps);
    if (value.wallpaperPath) writer.member("wallpaperPath", *value.wallpaperPath);
    writer.endObject();
}

// Keys added after the first version of the file are optional and take their defaults.
SceneRecord JSONCoding<SceneRecord>::decode(const JSONReader& reader) {
    reader.expectObject();
    SceneRecord value;
    value.id = reader.required<Uuid>("id");
    value.configID = reader.required<std::string>("configID");
    value.name = reader.required<std::string>("name");
    value.createdAt = reader.required<Date>("createdAt");
    value.opensMissingApps = reader.required<bool>("opensMissingApps");
    value.hidesOtherApps = reader.optional<bool>("hidesOtherApps").value_or(false);
    value.closesOtherApps = reader.optional<bool>("closesOtherApps").value_or(false);
    value.wallpaperPath = reader.optional<std::string>("wallpaperPath");
    value.hotKey = reader.optional<HotKeyCombo>("hotKey");
    value.gutter = reader.optional<PresetGutter>("gutter").value_or(PresetGutter::minimal);
    value.layout = reader.required<Layout>("layout");
    value.desktopAssignments = reader.optional<TextMap>("desktopAssignments").value_or(TextMap{});
    return value;
}

Json JSONCoding<SceneFile>::encode(const SceneFile& value) {
    Json object = Json::object();
    object["lastAppliedByConfig"] = JSONCoding<TextMap>::encode(value.lastAppliedByConfig);
    object["scenes"] = JSONCoding<std::vector<SceneRecord>>::encode(value.scenes);
    return object;
}

void JSONCoding<SceneFile>::write(JSONWriter& writer, const SceneFile& value) {
    writer.beginObject();
    writer.member("lastAppliedByConfig", value.lastAppliedByConfig);
    writer.member("scenes", value.scenes);
    writer.endObject();
}

SceneFile JSONCoding<SceneFile>::decode(const JSONReader& reader) {
    reader.expectObject();
    SceneFile value;
    value.lastAppliedByConfig = reader.required<TextMap>("lastAppliedByConfig");
    value.scenes = reader.required<std::vector<SceneRecord>>("scenes");
    return value;
}

}  // namespace ordalux
