#include "core/model/SceneCatalog.h"

#include <algorithm>
#include <map>

#include "core/base/Text.h"

namespace ordalux {

std::vector<SceneRecord> SceneCatalog::ordered(const std::vector<SceneRecord>& scenes,
                                               const std::string& currentConfigID) {
    struct Keyed {
        bool current;
        std::string name;
        const SceneRecord* scene;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(scenes.size());
    for (const SceneRecord& scene : scenes) {
        keyed.push_back(
            {Text::canonicallyEqual(scene.configID, currentConfigID), Text::folded(scene.name), &scene});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.current != b.current) return a.current;
        if (a.name != b.name) return a.name < b.name;
        return a.scene->createdAt < b.scene->createdAt;
    });
    std::vector<SceneRecord> result;
    result.reserve(keyed.size());
    for (const Keyed& k : keyed) result.push_back(*k.scene);
    return result;
}

std::vector<SceneRecord> SceneCatalog::matching(const std::vector<SceneRecord>& scenes,
                                                const std::string& query) {
    const std::string trimmed = Text::trimmedOfWhiteSpace(query);
    if (trimmed.empty()) return scenes;
    const std::string needle = Text::folded(trimmed);
    std::vector<SceneRecord> result;
    for (const SceneRecord& scene : scenes) {
        if (Text::folded(scene.name).find(needle) != std::string::npos) result.push_back(scene);
    }
    return result;
}

std::vector<SceneRecord> SceneCatalog::lookup(const std::vector<SceneRecord>& scenes,
                                              const std::vector<Uuid>& ids) {
    std::map<Uuid, const SceneRecord*> byID;
    for (const SceneRecord& scene : scenes) byID.emplace(scene.id, &scene);  // the first of an id stays
    std::vector<SceneRecord> result;
    for (const Uuid& id : ids) {
        if (auto found = byID.find(id); found != byID.end()) result.push_back(*found->second);
    }
    return result;
}

}  // namespace ordalux
