#include "core/model/SceneRecord.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/LayoutSaxReader.h"
#include "core/model/RecordEquality.h"

#include <limits>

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

namespace {

// Reads scenes.json: each scene's layout through LayoutSaxReader, the rest here.
class SceneFileSaxReader final : public LayoutSaxReader {
  public:
    explicit SceneFileSaxReader(SceneFile& file) : file_(file) {}

  private:
    enum : Context { rootContext_ = firstFileContext, scenesContext, sceneContext, hotKeyContext };
    enum : Field {
        lastAppliedByConfigField = firstFileField,
        scenesField,
        idField,
        createdAtField,
        opensMissingAppsField,
        hidesOtherAppsField,
        closesOtherAppsField,
        wallpaperPathField,
        hotKeyField,
        gutterField,
        layoutField,
        desktopAssignmentsField,
        keyCodeField,
        modifiersField
    };

    SceneRecord& scene() { return file_.scenes.back(); }

    Context rootContext() const override { return rootContext_; }
    Field fieldNamed(Context context, std::string_view key) const override {
        static const FieldNames root{{"lastAppliedByConfig", lastAppliedByConfigField},
                                     {"scenes", scenesField}};
        static const FieldNames scene{{"id", idField},
                                      {"configID", configIDField},
                                      {"name", nameField},
                                      {"createdAt", createdAtField},
                                      {"opensMissingApps", opensMissingAppsField},
                                      {"hidesOtherApps", hidesOtherAppsField},
                                      {"closesOtherApps", closesOtherAppsField},
                                      {"wallpaperPath", wallpaperPathField},
                                      {"hotKey", hotKeyField},
                                      {"gutter", gutterField},
                                      {"layout", layoutField},
                                      {"desktopAssignments", desktopAssignmentsField}};
        static const FieldNames hotKey{{"keyCode", keyCodeField}, {"modifiers", modifiersField}};
        switch (context) {
            case rootContext_:
                return lookUp(root, key);
            case sceneContext:
                return lookUp(scene, key);
            case hotKeyContext:
                return lookUp(hotKey, key);
            default:
                return LayoutSaxReader::fieldNamed(context, key);
        }
    }
    std::uint64_t requiredFields(Context context) const override {
        switch (context) {
            case rootContext_:
                return bit(lastAppliedByConfigField) | bit(scenesField);
            case sceneContext:
                return bit(idField) | bit(configIDField) | bit(nameField) | bit(createdAtField) |
                       bit(opensMissingAppsField) | bit(layoutField);
            case hotKeyContext:
                return bit(keyCodeField) | bit(modifiersField);
            default:
                return LayoutSaxReader::requiredFields(context);
        }
    }
    bool text(std::string& value) override {
        if (top() != sceneContext) return LayoutSaxReader::text(value);
        switch (field()) {
            case idField: {
                const auto id = Uuid::fromString(value);
                if (id) scene().id = *id;
                return id.has_value();
            }
            case configIDField:
                scene().configID = std::move(value);
                return true;
            case nameField:
                scene().name = std::move(value);
                return true;
            case createdAtField:
                return date(value, scene().createdAt);
            case wallpaperPathField:
                scene().wallpaperPath = std::move(value);
                return true;
            case gutterField: {
                const auto gutter = presetGutterFromString(value);
                if (gutter) scene().gutter = *gutter;
                return gutter.has_value();
            }
            default:
                return false;
        }
    }
    bool flag(bool value) override {
        if (top() != sceneContext) return LayoutSaxReader::flag(value);
        switch (field()) {
            case opensMissingAppsField:
                scene().opensMissingApps = value;
                return true;
            case hidesOtherAppsField:
                scene().hidesOtherApps = value;
                return true;
            case closesOtherAppsField:
                scene().closesOtherApps = value;
                return true;
            default:
                return false;
        }
    }
    bool integer(std::int64_t value) override {
        if (top() != hotKeyContext) return LayoutSaxReader::integer(value);
        if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) return false;
        (field() == keyCodeField ? scene().hotKey->keyCode : scene().hotKey->modifiers) =
            static_cast<std::uint32_t>(value);
        return true;
    }
    // The scene's optional members read null as missing.
    bool nullValue() override {
        if (top() != sceneContext) return LayoutSaxReader::nullValue();
        switch (field()) {
            case hidesOtherAppsField:
            case closesOtherAppsField:
            case wallpaperPathField:
            case hotKeyField:
            case gutterField:
            case desktopAssignmentsField:
                return true;
            default:
                return false;
        }
    }
    bool object() override {
        switch (top()) {
            case rootContext_:
                return field() == lastAppliedByConfigField && startTextMap(file_.lastAppliedByConfig);
            case scenesContext:
                file_.scenes.emplace_back();
                return push(sceneContext);
            case sceneContext:
                switch (field()) {
                    case layoutField:
                        return enterLayout(scene().layout);
                    case hotKeyField:
                        scene().hotKey.emplace();
                        return push(hotKeyContext);
                    case desktopAssignmentsField:
                        return startTextMap(scene().desktopAssignments);
                    default:
                        return false;
                }
            default:
                return LayoutSaxReader::object();
        }
    }
    bool array() override {
        if (top() == rootContext_) return field() == scenesField && push(scenesContext);
        return LayoutSaxReader::array();
    }

    SceneFile& file_;
};

}  // namespace

bool JSONCoding<SceneFile>::read(std::string_view bytes, SceneFile& value) {
    SceneFileSaxReader reader(value);
    return reader.parse(bytes);
}

const SceneRecord* findScene(const std::vector<SceneRecord>& scenes, const Uuid& id) {
    for (const SceneRecord& scene : scenes)
        if (scene.id == id) return &scene;
    return nullptr;
}

}  // namespace ordalux
