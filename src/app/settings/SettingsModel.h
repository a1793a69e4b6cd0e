#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/NotificationCenter.h"
#include "app/controller/AppController.h"
#include "app/settings/SettingsSection.h"
#include "core/automation/TriggerRecord.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "core/model/Layout.h"
#include "core/model/SceneRecord.h"
#include "core/presets/PresetStamper.h"
#include "core/presets/ScenePreset.h"
#include "platform/UserDefaults.h"

namespace ordalux {

// The one model behind the Settings and Layouts windows: a snapshot of the stores (layouts,
// scenes, triggers), the current desk and the active scene, taken by refresh(), and the
// selected section of each window. It never edits a record itself: panes write through the
// controller's stores and run an edit chain (EditChains), whose last step is refresh().
// Made once by the controller on first use; the controller owns it, so it holds the
// controller by reference only. Main thread only.
class SettingsModel final : public SettingsModelHook {
  public:
    // The published fields, as `changed` names them.
    using Field = SettingsModelField;

    struct Services {
        UserDefaults& defaults;
        MainLoop& loop;
        // Where the scene-state change is posted; none: only edits and shows refresh.
        NotificationCenter* notifications = nullptr;
        // An installed application's name for stamped windows; empty: the bundle identifier.
        PresetStamper::AppNameLookup appName = {};
    };

    static constexpr const char* selectedSectionKey = "settingsSelectedSection";

    // Reads the stored section (General when absent or not a section's name, without writing
    // it back), takes the first snapshot and starts following the scene-state change.
    SettingsModel(AppController& controller, Services services);
    ~SettingsModel() override;
    SettingsModel(const SettingsModel&) = delete;
    SettingsModel& operator=(const SettingsModel&) = delete;

    // Emitted after every assignment of a published field, equal values included.
    Signal<Field> changed;
    // Emitted once at the end of every refresh(), after its five assignments: views that show
    // the snapshot redraw here instead of five times.
    Signal<> refreshed;

    AppController& controller() { return controller_; }

    SettingsSection selectedSection() const { return selectedSection_; }
    // Stores the section's name under "settingsSelectedSection" at every assignment.
    void setSelectedSection(SettingsSection section);
    LayoutsSection layoutsSection() const { return layoutsSection_; }
    void setLayoutsSection(LayoutsSection section);

    const std::vector<Layout>& layouts() const { return layouts_; }
    const std::vector<SceneRecord>& scenes() const { return scenes_; }
    const std::vector<TriggerRecord>& triggers() const { return triggers_; }
    const std::string& currentConfigID() const { return currentConfigID_; }
    const std::optional<Uuid>& activeSceneID() const { return activeSceneID_; }

    // Takes the snapshot from the stores' memory: layouts, scenes, triggers, the current desk,
    // the active scene, each assigned once in this order; nothing is read from disk.
    void refresh() override;

    // Stamps the preset on the live desk and stores it; nothing (and no side effect) when the
    // stamper makes no scene. Sends "scene_created", refreshes the panel and this model and logs
    // the stamp. A stamped scene has no hot key, so the hot keys are not reloaded.
    std::optional<SceneRecord> stampPreset(const ScenePreset& preset,
                                           const std::map<std::string, std::string>& assignments);
    // Saves the current windows as "Scene <n + 1>", n counted on the desk of the last refresh.
    void addSceneFromCurrentWindows();

  private:
    template <class T>
    void assign(T& field, T value, Field which) {
        field = std::move(value);
        changed.emit(which);
    }

    AppController& controller_;
    Services services_;
    SettingsSection selectedSection_ = SettingsSection::general;
    LayoutsSection layoutsSection_ = LayoutsSection::desks;
    std::vector<Layout> layouts_;
    std::vector<SceneRecord> scenes_;
    std::vector<TriggerRecord> triggers_;
    std::string currentConfigID_;
    std::optional<Uuid> activeSceneID_;
    // A pending deferred refresh holds this weakly: it does nothing once the model is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    NotificationCenter::Connection sceneStateObserver_;
};

}  // namespace ordalux
