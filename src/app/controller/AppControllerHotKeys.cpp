// The global hot keys: the four standard keys from the preferences and one per scene.

#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "engine/automation/HotKeyCenter.h"

namespace ordalux {

namespace {

constexpr const char* standardIDs[] = {"stash", "restore", "savelayout", "undo"};

}  // namespace

std::vector<AppController::HotKeyRefusal> AppController::reloadHotKeys() {
    std::vector<HotKeyRefusal> refusals;
    auto* center = services_.hotKeys.get();
    if (!center) return refusals;
    if (isPaused_) {
        for (const char* id : standardIDs) center->unregister(id);
        center->unregisterAll(sceneHotKeyPrefix);
        return refusals;
    }

    std::weak_ptr<AppController> weak = weak_from_this();
    // A refusal leaves the id's previous combination in place; the caller hears of it and the
    // log says which key stayed without its new combination.
    const auto add = [&](const std::string& id, const std::string& name, HotKeyCombo combo,
                         std::function<void()> action) {
        const auto registration = center->registerKey(id, name, combo, std::move(action));
        if (registration.accepted) return;
        AppLog::shared().log(
            "hotkey: " + name + " not registered, " + combo.displayString() + " is taken" +
            (registration.kept ? ", kept " + registration.kept->displayString() : std::string()));
        refusals.push_back(HotKeyRefusal{id, name, combo, registration.kept});
    };
    struct Standard {
        const char* id;
        const char* name;
        std::optional<HotKeyCombo> combo;
        void (*action)(AppController&);
    };
    auto& prefs = services_.prefs;
    const Standard standard[] = {
        {"stash", "Stash", prefs.stashHotKey(), [](AppController& c) { c.toggleStash(); }},
        {"restore", "Restore now", prefs.restoreHotKey(), [](AppController& c) { c.restoreNow("manual"); }},
        {"savelayout", "Save layout now", prefs.saveLayoutHotKey(),
         [](AppController& c) { c.saveLayoutNow(); }},
        {"undo", "Undo last restore", prefs.undoHotKey(), [](AppController& c) { c.undoLastRestore(); }},
    };
    for (const auto& key : standard) {
        if (!key.combo) {
            center->unregister(key.id);
            continue;
        }
        add(key.id, key.name, *key.combo, [weak, action = key.action] {
            if (auto self = weak.lock()) action(*self);
        });
    }

    center->unregisterAll(sceneHotKeyPrefix);
    for (const auto& scene : scenes_->allScenes()) {
        if (!scene.hotKey) continue;
        add(sceneHotKeyID(scene.id), scene.name, *scene.hotKey, [weak, id = scene.id] {
            if (auto self = weak.lock()) self->applyScene(id, false, "hotkey");
        });
    }
    return refusals;
}

}  // namespace ordalux
