#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/automation/TriggerRecord.h"
#include "core/automation/TriggerStore.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/SceneRecord.h"
#include "core/store/SceneStore.h"

namespace ordalux::testsupport {

// "Scene 1" to "Scene <count>" for the desk, each placing one Mail window on the desk's first
// display; every `keyEvery`-th (from the first) with a hot key, ⌃⌥ and one of the first 50 key
// codes in turn (none when 0), so that keys repeat past 50 keyed scenes.
inline std::vector<SceneRecord> numberedScenes(int count, const std::string& configID,
                                               const std::vector<DisplayInfo>& displays, int keyEvery = 0) {
    std::vector<SceneRecord> scenes;
    scenes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.configID = configID;
        scene.name = "Scene " + std::to_string(i + 1);
        scene.layout.configID = configID;
        scene.layout.name = "Desk setup";
        scene.layout.layoutName = scene.name;
        scene.layout.displays = displays;
        if (!displays.empty())
            scene.layout.windows = {WindowRecord{"Mail", "com.example.mail", "Inbox", displays.front().uuid,
                                                 Rect::make(100, 100, 800, 600), 0}};
        if (keyEvery > 0 && i % keyEvery == 0)
            scene.hotKey = HotKeyCombo{static_cast<std::uint32_t>((i / keyEvery) % 50),
                                       HotKeyCombo::controlBit | HotKeyCombo::optionBit};
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

// Writes scenes.json into the data folder before the program reads it: many scenes at once,
// where adding them one by one would write the whole file once per scene.
inline void writeScenes(const std::filesystem::path& dataDir, std::vector<SceneRecord> scenes) {
    std::filesystem::create_directories(dataDir);
    SceneFile file;
    file.scenes = std::move(scenes);
    std::ofstream(dataDir / SceneStore::fileName, std::ios::binary) << OrdaluxJSON::Encoder{}.write(file);
}

// <count> time triggers of the scene, each at a time of day of its own, all switched off (none
// fires while a test or a benchmark runs).
inline std::vector<TriggerRecord> numberedTriggers(int count, const Uuid& sceneID) {
    std::vector<TriggerRecord> triggers;
    triggers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        triggers.push_back(
            TriggerRecord{Uuid::random(), sceneID, TriggerKind::time((i / 60) % 24, i % 60), false});
    return triggers;
}

// Writes triggers.json into the data folder before the program reads it.
inline void writeTriggers(const std::filesystem::path& dataDir, const std::vector<TriggerRecord>& triggers) {
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / TriggerStore::fileName, std::ios::binary)
        << OrdaluxJSON::Encoder{}.write(triggers);
}

}  // namespace ordalux::testsupport
