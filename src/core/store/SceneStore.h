#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Uuid.h"
#include "core/model/SceneRecord.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Instantiated in the store's own file, where its JSON coding is.
extern template class JSONStore<SceneFile>;

// Owns scenes.json: every scene and the scene last applied on each desk. Loads once when
// created, answers from memory and rewrites the whole file after every change.
class SceneStore final {
  public:
    static constexpr const char* fileName = "scenes.json";

    explicit SceneStore(JSONStoreOptions options = {});
    static std::shared_ptr<SceneStore> make(JSONStoreOptions options = {});
    SceneStore(const SceneStore&) = delete;
    SceneStore& operator=(const SceneStore&) = delete;

    std::vector<SceneRecord> allScenes() const { return file_.scenes; }
    // The desk's scenes in file order.
    std::vector<SceneRecord> scenes(const std::string& configID) const;
    // The first scene with that id, or nothing.
    std::optional<SceneRecord> scene(const Uuid& id) const;

    // Appends the scene (an id already stored is not checked) and saves.
    void add(const SceneRecord& scene);
    // Replaces the first scene with the same id in place and saves; nothing happens when none.
    // Whether the scene was taken: false when it was refused or no scene has that id.
    bool update(const SceneRecord& scene);
    // add and update refuse (and log) a scene with a frame that is not finite: the file could
    // not be written with it, then or ever after.
    // Removes every scene with that id and every last-applied entry naming it; saves.
    void remove(const Uuid& id);
    // Records the scene as the last applied on the desk and saves.
    void markApplied(const Uuid& sceneID, const std::string& configID);
    // The scene last applied on the desk, when its entry holds UUID text.
    std::optional<Uuid> lastApplied(const std::string& configID) const;

    const SceneFile& file() const { return file_; }

  private:
    JSONStore<SceneFile> store_;
    SceneFile file_;
};

}  // namespace ordalux
