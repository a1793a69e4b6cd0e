#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/base/JSONCoding.h"
#include "core/base/Uuid.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/Layout.h"
#include "core/model/PresetGutter.h"

namespace ordalux {

// A saved scene. Identified by `id` in lists and lookups; equality still compares every field.
struct SceneRecord {
    Uuid id;
    std::string configID;  // the desk the scene was made on
    std::string name;
    Date createdAt{};
    bool opensMissingApps = false;
    bool hidesOtherApps = false;
    bool closesOtherApps = false;
    std::optional<std::string> wallpaperPath = std::nullopt;  // absent: leave the desktop picture alone
    std::optional<HotKeyCombo> hotKey = std::nullopt;
    PresetGutter gutter = PresetGutter::minimal;
    Layout layout;
    // Application bundle identifier to the UUID text of the Desktop (Space) it is sent to.
    std::map<std::string, std::string> desktopAssignments;

    bool operator==(const SceneRecord& other) const;
};

// The scene with `id` in `scenes`; null when none has it.
const SceneRecord* findScene(const std::vector<SceneRecord>& scenes, const Uuid& id);

// The whole content of scenes.json.
struct SceneFile {
    // Desk configuration ID to the canonical upper-case UUID text of the scene last applied there.
    std::map<std::string, std::string> lastAppliedByConfig;
    std::vector<SceneRecord> scenes;

    bool operator==(const SceneFile& other) const;
};

template <>
struct JSONCoding<SceneRecord> {
    static Json encode(const SceneRecord& value);
    static void write(JSONWriter& writer, const SceneRecord& value);
    static SceneRecord decode(const JSONReader& reader);
};

template <>
struct JSONCoding<SceneFile> {
    static Json encode(const SceneFile& value);
    static void write(JSONWriter& writer, const SceneFile& value);
    // As JSONCoding<LayoutFile>::read: a plainly well-formed file straight into the value, false
    // for any other text, which decode reads or names the fault of.
    static bool read(std::string_view bytes, SceneFile& value);
    static SceneFile decode(const JSONReader& reader);
};

}  // namespace ordalux
