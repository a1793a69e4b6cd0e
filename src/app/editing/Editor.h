#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/HotKeyIDs.h"
#include "app/base/NotificationCenter.h"
#include "app/base/SectionWindow.h"
#include "app/editing/AutomationText.h"
#include "app/editing/WindowSections.h"
#include "app/hotkeys/HotKeyRecording.h"
#include "app/hotkeys/HotKeyStatus.h"
#include "app/layouts/SceneStudioModel.h"
#include "core/automation/CalendarAccess.h"
#include "core/automation/TriggerRecord.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "core/model/AppRule.h"
#include "core/model/DisplayInfo.h"
#include "core/model/HotKeyCombo.h"
#include "core/model/KeyNames.h"
#include "core/model/Layout.h"
#include "core/model/PresetGutter.h"
#include "core/model/SceneRecord.h"
#include "core/model/UsageData.h"
#include "core/presets/PresetStamper.h"
#include "core/presets/ScenePreset.h"
#include "platform/UserDefaults.h"

namespace ordalux {

class AppController;
class MainLoop;
class Prefs;
class Workspace;

// The desk actions that have a global hot key of their own.
enum class DeskAction { stash, restore, saveLayout, undo };

// What the Add Trigger sheet edits before it is stored: a time of day on weekdays (none: every
// day) or a calendar event with a video link some minutes ahead, for one scene.
struct TriggerDraft {
    bool calendar = false;
    std::optional<Uuid> sceneID;
    std::int64_t hour = 9;
    std::int64_t minute = 0;
    std::set<std::int64_t> weekdays;
    std::int64_t leadMinutes = 5;
    bool operator==(const TriggerDraft&) const = default;

    // How far ahead of a meeting a calendar trigger may fire, in minutes.
    static constexpr std::int64_t minLeadMinutes = 1;
    static constexpr std::int64_t maxLeadMinutes = 30;
};

// The Settings and Layouts windows' one way into the program, without Qt. It holds the
// snapshot the windows draw (the stores' records, the current desk, the active scene, each
// window's section), answers every read a pane makes of the running program, and has one verb
// per user edit. Each verb copies the record, changes it, writes it back whole through the
// controller's store and runs its own follow-up steps:
// - a scene edit: the hot keys are registered again, the panel refreshed, the snapshot taken;
// - a rule edit: the snapshot only;
// - a trigger edit: the time triggers rearmed, the calendar monitor run exactly when an
//   enabled calendar trigger exists, the snapshot (no panel, no hot keys);
// - a desk edit: the panel, then the snapshot;
// - a desk action's hot key: the preference, then the hot keys registered again.
// Made once by the controller on first use, which owns it; so it holds the controller by
// reference only. Main thread only.
class Editor final : public EditorHook {
  public:
    // The published fields, as `changed` names them.
    using Field = EditorField;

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
    Editor(AppController& controller, Services services);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Emitted after every assignment of a published field, equal values included.
    Signal<Field> changed;
    // Emitted once at the end of every refresh(), after its five assignments: views that show
    // the snapshot redraw here instead of five times.
    Signal<> refreshed;

    // --- The snapshot and the sections.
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

    // --- Reads of the running program, as the panes draw them.
    std::string deskName(const std::string& configID) const;
    // The displays connected now; empty without a display watcher.
    std::vector<DisplayInfo> liveDisplays() const;
    // The height of the primary display now (the identification labels' coordinate flip).
    double primaryHeight() const;
    // The rule as stored (not the snapshot).
    AppRule rule(const std::string& bundleID) const;
    // The scene as stored now; none when it is gone.
    std::optional<SceneRecord> storedScene(const Uuid& id) const;
    // A trigger row's title: its scene's name as stored, else "Missing scene".
    std::string triggerTitle(const TriggerRecord& trigger) const;
    bool isStashed();
    UsageData usage() const;
    CalendarAuthorization calendarAccess();
    // Asks the system for calendar access; `done` gets the answer.
    void requestCalendarAccess(std::function<void(bool)> done);
    // Whether an application with the id runs now.
    bool isRunning(const std::string& bundleID);
    std::function<bool(const std::string&)> runningCheck();
    Workspace& workspace();
    MainLoop& loop() { return services_.loop; }
    // The hot key of a desk action or of a scene as a row shows it.
    HotKeyStatus hotKeyStatus(DeskAction action);
    HotKeyStatus hotKeyStatus(const SceneRecord& scene);
    // What a hot-key recorder listens through; none without global hot keys.
    HotKeyListening* hotKeyListening() { return listening_.get(); }
    // How combinations are named on this desktop; the glyphs without global hot keys.
    KeyNameStyle keyNameStyle() const;
    // --- Texts the panes show.
    // About: the usage lines, in plain digits.
    std::string usageSentence() const;
    std::string usageLine() const;
    static std::string usageSentence(std::int64_t windowsPutBack, std::int64_t restores);
    static std::string usageLine(std::int64_t sceneSwitches, std::int64_t stashUses, std::int64_t desks);
    // About: "Ordalux 1.4.2".
    static std::string versionLine(const std::string& version);
    // Shortcuts: whether a desk is stashed right now (read when drawn: nobody is told).
    std::string stashStatus();
    // Automation: the note under the triggers, and whether the calendar notice shows (any
    // calendar trigger, enabled or not, without full access).
    std::string triggerFootnote() const;
    bool needsCalendarAccess(CalendarAuthorization access) const;

    // Opens the Settings window (from the Layouts window).
    void openSettings();

    // --- Desks.
    // The rename field's first text: the current desk's name.
    std::string currentDeskName() const;
    // Stores the typed name (trimmed, at most 30 characters) for the current desk; false (and
    // nothing written) when nothing is left of it.
    bool renameCurrentDesk(const std::string& typed);
    void forgetDesk(const std::string& configID);
    // Restore now, from the Desks pane.
    void applyCurrentDesk();

    // --- Displays.
    double settleDelay() const;
    // Stored, and the watcher's delay from now on (a settle already pending keeps its own).
    void setSettleDelay(double seconds);

    // --- Triggers.
    // "Add trigger": true when its sheet may open. A trigger can only apply a saved scene, so
    // without any scene the Settings window shows its Scenes section instead (stored like any
    // choice of section) and the answer is false.
    bool addTriggerOrShowScenes();
    // A new trigger: a time of day at 9:00 every day, or 5 minutes before a meeting, for the
    // first scene of the snapshot.
    TriggerDraft newTrigger() const;
    // The scenes a trigger may apply: every scene of the snapshot, of every desk, in its order,
    // each titled with its name and its desk's name.
    std::vector<TriggerSceneChoice> triggerScenes() const;
    // Stores the draft as an enabled trigger (nothing without a scene); then, when the system
    // has not been asked yet and it is a calendar trigger, asks for calendar access.
    void addTrigger(const TriggerDraft& draft);
    // The trigger as the snapshot holds it, switched on or off; gone meanwhile: nothing
    // written, the follow-up steps run all the same.
    void setTriggerEnabled(const Uuid& id, bool enabled);
    void removeTrigger(const Uuid& id);

    // --- Hot keys.
    // Writes the preference and registers the hot keys again; gives what the system refused.
    std::vector<HotKeyRefusal> setDeskHotKey(DeskAction action, std::optional<HotKeyCombo> combo);
    // The scene as the snapshot holds it, with the combination; gone meanwhile: nothing.
    void setSceneHotKey(const Uuid& sceneID, std::optional<HotKeyCombo> combo);

    // --- Scenes.
    // A scene's name as a rename stores it: trimmed of white space, then its first 30
    // user-perceived characters.
    static constexpr std::size_t sceneNameLimit = 30;
    static std::string cleanedSceneName(const std::string& typed);
    // Renames the scene to the cleaned name; nothing when that is empty or unchanged or the
    // scene is gone.
    void renameScene(const Uuid& id, const std::string& typed);
    enum class SceneOption { opensMissingApps, hidesOtherApps, closesOtherApps };
    // A scene's options as both windows list them, in this order, with their titles.
    struct SceneOptionTitle {
        SceneOption option;
        const char* title;
    };
    static constexpr std::array<SceneOptionTitle, 3> sceneOptions{{
        {SceneOption::opensMissingApps, "Open missing apps"},
        {SceneOption::hidesOtherApps, "Hide other apps"},
        {SceneOption::closesOtherApps, "Close other apps"},
    }};
    // Whether the option is on in the record.
    static bool sceneOption(const SceneRecord& scene, SceneOption option);
    void setSceneOption(const Uuid& id, SceneOption option, bool on);
    void setSceneGutter(const Uuid& id, PresetGutter gutter);
    void removeScene(const Uuid& id);
    void applyScene(const Uuid& id);
    void revertScene();
    // Saves the current windows as "Scene <n + 1>", n counted on the desk of the last refresh.
    void addSceneFromCurrentWindows();
    // Stamps the preset on the live desk and stores it; nothing (and no side effect) when the
    // stamper makes no scene. Sends "scene_created", refreshes the panel and the snapshot and
    // logs the stamp. A stamped scene has no hot key, so the hot keys are not reloaded.
    std::optional<SceneRecord> stampPreset(const ScenePreset& preset,
                                           const std::map<std::string, std::string>& assignments);

    // --- Rules.
    void setRule(const AppRule& rule);

    // --- Scene Studio.
    // A studio on the scene, with the live Desktops when they are enabled; its save() stores
    // through saveStudio's steps. `ownID` is this program, never put into a box.
    std::shared_ptr<SceneStudioModel> openStudio(const SceneRecord& scene, bool desktopsEnabled,
                                                 const std::string& ownID);
    // Done: the studio's edits laid over the scene as stored now, then a scene edit's steps.
    // A scene deleted meanwhile gets nothing and the snapshot is taken all the same; edits the
    // store refused leave everything as it was and say why, so the studio can stay open.
    SceneStudioModel::SaveResult saveStudio(SceneStudioModel& studio);

  private:
    template <class T>
    void assign(T& field, T value, Field which) {
        field = std::move(value);
        changed.emit(which);
    }
    void sceneEdited();
    void triggerEdited();
    void updateScene(const SceneRecord& scene);
    const SceneRecord* snapshotScene(const Uuid& id) const;
    SceneStudioModel::SaveResult storeStudioEdits(const SceneRecord& edited);

    AppController& controller_;
    Services services_;
    SettingsSection selectedSection_ = SettingsSection::general;
    LayoutsSection layoutsSection_ = LayoutsSection::desks;
    std::vector<Layout> layouts_;
    std::vector<SceneRecord> scenes_;
    std::vector<TriggerRecord> triggers_;
    std::string currentConfigID_;
    std::optional<Uuid> activeSceneID_;
    std::unique_ptr<HotKeyListening> listening_;
    // A pending deferred refresh holds this weakly: it does nothing once the editor is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    NotificationCenter::Connection sceneStateObserver_;
};

// The preference that holds the desk action's combination, and its hot-key identifier.
std::optional<HotKeyCombo> deskHotKey(const Prefs& prefs, DeskAction action);
const char* hotKeyIdentifier(DeskAction action);

}  // namespace ordalux
