#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/Date.h"
#include "core/base/JSONCoding.h"

namespace ordalux {

// Cumulative usage counters, the whole content of usage.json.
struct UsageData {
    std::vector<std::string> deskIDs;  // desk configuration IDs seen, each once, in the order first seen
    Date firstRecordedAt{};
    std::int64_t restores = 0;
    std::int64_t sceneSwitches = 0;
    std::int64_t stashUses = 0;
    std::int64_t undoUses = 0;
    std::int64_t windowsPutBack = 0;

    bool operator==(const UsageData& other) const;
};

// What happened, handed to the usage store, which applies it to UsageData.
struct UsageEvent {
    struct Restore {
        std::int64_t windows = 0;  // how many windows the restore moved
    };
    struct Desk {
        std::string configID;
    };
    struct SceneSwitch {};
    struct Stash {};
    struct Undo {};

    std::variant<Restore, Desk, SceneSwitch, Stash, Undo> value;

    static UsageEvent restore(std::int64_t windows) { return {Restore{windows}}; }
    static UsageEvent desk(std::string configID) { return {Desk{std::move(configID)}}; }
    static UsageEvent sceneSwitch() { return {SceneSwitch{}}; }
    static UsageEvent stash() { return {Stash{}}; }
    static UsageEvent undo() { return {Undo{}}; }
};

template <>
struct JSONCoding<UsageData> {
    static Json encode(const UsageData& value);
    static void write(JSONWriter& writer, const UsageData& value);
    // As JSONCoding<LayoutFile>::read: a plainly well-formed file straight into the value, false
    // for any other text, which decode reads or names the fault of.
    static bool read(std::string_view bytes, UsageData& value);
    static UsageData decode(const JSONReader& reader);
};

}  // namespace ordalux
