#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/actions/OrdaluxIntentHost.h"
#include "core/async/MainLoop.h"
#include "core/store/LayoutStore.h"
#include "core/store/SceneStore.h"

namespace ordalux::testsupport {

// A running controller whose answers the test scripts: its stores are real (in the test's data
// folder), its placement reports at once, after a delay on the loop, or never. Every call is
// written to `calls`.
class FakeIntentController final : public IntentController {
  public:
    explicit FakeIntentController(MainLoop& loop, JSONStoreOptions options = {})
        : loop_(loop), layoutStore(LayoutStore::make(options)), sceneStore(SceneStore::make(options)) {}

    MainLoop& loop_;
    std::shared_ptr<LayoutStore> layoutStore;
    std::shared_ptr<SceneStore> sceneStore;
    std::vector<std::string> calls;

    bool paused = false;
    ApplyOutcome applyOutcome = ApplyOutcome::started;
    // When the placement reports after a started application: nothing = never, zero = inside the call.
    std::optional<Duration> placeAfter = Duration{0};
    RestoreReport placement;
    RestoreNowOutcome restoreOutcome{RestoreNowOutcome::Kind::noLayout, "", 0, 0};
    bool stashed = false;
    // The name a save with none gets ("Scene 2" …).
    std::string numberedName = "Scene 1";

    // Adds a scene to the store; gives its id.
    Uuid addScene(const std::string& name, const std::string& configID, Date createdAt = Date{}) {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.name = name;
        scene.configID = configID;
        scene.createdAt = createdAt;
        scene.layout.configID = configID;
        sceneStore->add(scene);
        return scene.id;
    }
    void addDesk(const std::string& configID, const std::string& deskName) {
        Layout layout;
        layout.configID = configID;
        layout.name = deskName;
        layout.layoutName = "Default";
        layoutStore->saveLearned(layout);
        layoutStore->renameDesk(configID, deskName);
    }

    bool isPaused() const override { return paused; }
    LayoutStore& layouts() override { return *layoutStore; }
    SceneStore& scenes() override { return *sceneStore; }

    ApplyOutcome applyScene(const Uuid& id, bool staged, const std::string& source,
                            std::function<void(const RestoreReport&)> onPlaced) override {
        calls.push_back("applyScene " + id.uuidString() + (staged ? " staged " : " ") + source);
        if (applyOutcome != ApplyOutcome::started || !placeAfter) return applyOutcome;
        if (*placeAfter == Duration{0}) {
            onPlaced(placement);
        } else {
            loop_.after(*placeAfter, [onPlaced, report = placement] { onPlaced(report); });
        }
        return applyOutcome;
    }
    RestoreNowOutcome restoreNow(const std::string& source) override {
        calls.push_back("restoreNow " + source);
        return restoreOutcome;
    }
    SceneRecord saveCurrentAsScene(std::optional<std::string> name, const std::string& source) override {
        calls.push_back("saveCurrentAsScene " + (name ? "\"" + *name + "\"" : std::string("none")) + " " +
                        source);
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.name = name ? *name : numberedName;
        scene.configID = "desk-a";
        sceneStore->add(scene);
        return scene;
    }
    bool toggleStash() override {
        calls.push_back("toggleStash");
        stashed = !stashed;
        return stashed;
    }
};

}  // namespace ordalux::testsupport
