#include "core/store/SceneStore.h"

#include <algorithm>

#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/model/RecordEquality.h"
#include "core/store/JSONStoreCoding.h"

namespace ordalux {

template class JSONStore<SceneFile>;

namespace {

// JSON has no number for NaN or infinity: one such frame would make every later save of the
// whole file fail, so a scene holding one is refused here, with a log line.
bool acceptable(const SceneRecord& scene, const char* operation) {
    bool finite = true;
    for (const DisplayInfo& display : scene.layout.displays)
        finite = finite && display.frame.isFinite() && display.visibleFrame.isFinite();
    for (const WindowRecord& window : scene.layout.windows)
        finite = finite && window.frame.isFinite() && (!window.unitCell || window.unitCell->isFinite());
    if (!finite)
        AppLog::shared().log(std::string("scene store: ") + operation + " of scene " + scene.id.uuidString() +
                             " refused: a frame is not a finite number");
    return finite;
}

}  // namespace

SceneStore::SceneStore(JSONStoreOptions options) : store_(Paths::file(fileName), std::move(options)) {
    if (auto loaded = store_.load()) file_ = std::move(*loaded);
}

std::shared_ptr<SceneStore> SceneStore::make(JSONStoreOptions options) {
    return std::make_shared<SceneStore>(std::move(options));
}

std::vector<SceneRecord> SceneStore::scenes(const std::string& configID) const {
    std::vector<SceneRecord> found;
    for (const SceneRecord& scene : file_.scenes)
        if (RecordEquality::text(scene.configID, configID)) found.push_back(scene);
    return found;
}

std::optional<SceneRecord> SceneStore::scene(const Uuid& id) const {
    for (const SceneRecord& scene : file_.scenes)
        if (scene.id == id) return scene;
    return std::nullopt;
}

void SceneStore::add(const SceneRecord& scene) {
    if (!acceptable(scene, "add")) return;
    file_.scenes.push_back(scene);
    store_.save(file_);
}

bool SceneStore::update(const SceneRecord& scene) {
    if (!acceptable(scene, "update")) return false;
    for (SceneRecord& stored : file_.scenes) {
        if (stored.id == scene.id) {
            stored = scene;
            store_.save(file_);
            return true;
        }
    }
    return false;
}

void SceneStore::remove(const Uuid& id) {
    std::erase_if(file_.scenes, [&](const SceneRecord& scene) { return scene.id == id; });
    const std::string text = id.uuidString();
    std::erase_if(file_.lastAppliedByConfig,
                  [&](const auto& entry) { return RecordEquality::text(entry.second, text); });
    store_.save(file_);
}

void SceneStore::markApplied(const Uuid& sceneID, const std::string& configID) {
    // One entry per desk, whatever normal form its ID was written in.
    std::erase_if(file_.lastAppliedByConfig,
                  [&](const auto& entry) { return RecordEquality::text(entry.first, configID); });
    file_.lastAppliedByConfig[configID] = sceneID.uuidString();
    store_.save(file_);
}

std::optional<Uuid> SceneStore::lastApplied(const std::string& configID) const {
    for (const auto& [desk, scene] : file_.lastAppliedByConfig)
        if (RecordEquality::text(desk, configID)) return Uuid::fromString(scene);
    return std::nullopt;
}

}  // namespace ordalux
