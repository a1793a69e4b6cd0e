#include "app/editing/Editor.h"

#include <algorithm>

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/editing/AutomationText.h"
#include "app/layouts/DesksPaneModel.h"
#include "app/layouts/SceneStudioModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "core/model/OwnSurfaces.h"
#include "core/windows/CoordSpace.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/automation/HotKeyCenter.h"
#include "engine/automation/TimeTriggerScheduler.h"

namespace ordalux {

Editor::Editor(AppController& controller, Services services)
    : controller_(controller), services_(std::move(services)) {
    // The first value is read, not assigned: the key is written only when a section is chosen.
    if (auto stored = services_.defaults.stringValue(selectedSectionKey))
        if (auto section = settingsSectionFromRaw(*stored)) selectedSection_ = *section;
    if (auto* center = controller_.hotKeys()) listening_ = listeningThrough(*center);
    refresh();
    if (services_.notifications) {
        std::weak_ptr<char> alive = alive_;
        MainLoop* loop = &services_.loop;
        // The refresh runs once the work that posted the change has returned to the loop.
        sceneStateObserver_ =
            services_.notifications->addObserver(ordaluxSceneStateChanged, [this, alive, loop] {
                loop->post([this, alive] {
                    if (alive.lock()) refresh();
                });
            });
    }
}

Editor::~Editor() { sceneStateObserver_.disconnect(); }

void Editor::setSelectedSection(SettingsSection section) {
    selectedSection_ = section;
    services_.defaults.set(selectedSectionKey, std::string(rawValue(section)));
    changed.emit(Field::selectedSection);
}

void Editor::setLayoutsSection(LayoutsSection section) {
    assign(layoutsSection_, section, Field::layoutsSection);
}

void Editor::refresh() {
    assign(layouts_, controller_.layouts().allLayouts(), Field::layouts);
    assign(scenes_, controller_.scenes().allScenes(), Field::scenes);
    assign(triggers_, controller_.triggers().all(), Field::triggers);
    auto* watcher = controller_.displayWatcher();
    assign(currentConfigID_, watcher ? watcher->configID() : std::string(), Field::currentConfigID);
    assign(activeSceneID_, controller_.sceneApplier().activeSceneID(), Field::activeSceneID);
    refreshed.emit();
}

// --- Reads.

std::string Editor::deskName(const std::string& configID) const {
    return controller_.layouts().deskName(configID);
}

std::vector<DisplayInfo> Editor::liveDisplays() const {
    if (auto* watcher = controller_.displayWatcher()) return watcher->displays();
    return {};
}

double Editor::primaryHeight() const {
    std::vector<Rect> frames;
    for (const auto& display : liveDisplays()) frames.push_back(display.frame);
    return CoordSpace::primaryHeight(frames);
}

AppRule Editor::rule(const std::string& bundleID) const { return controller_.rules().rule(bundleID); }

std::optional<SceneRecord> Editor::storedScene(const Uuid& id) const {
    return controller_.scenes().scene(id);
}

std::string Editor::triggerTitle(const TriggerRecord& trigger) const {
    const auto scene = storedScene(trigger.sceneID);
    return scene ? scene->name : "Missing scene";
}

bool Editor::isStashed() { return controller_.stash().isStashed(); }

UsageData Editor::usage() const { return controller_.usage().data(); }

CalendarAuthorization Editor::calendarAccess() { return controller_.calendarMonitor().authorizationState(); }

void Editor::requestCalendarAccess(std::function<void(bool)> done) {
    controller_.calendarMonitor().requestAccess(std::move(done));
}

bool Editor::isRunning(const std::string& bundleID) {
    return !controller_.workspace().runningApplicationsWithBundleIdentifier(bundleID).empty();
}

std::function<bool(const std::string&)> Editor::runningCheck() {
    return [this](const std::string& bundleID) { return isRunning(bundleID); };
}

Workspace& Editor::workspace() { return controller_.workspace(); }

HotKeyStatus Editor::hotKeyStatus(DeskAction action) {
    return HotKeyStatus::of(controller_, hotKeyIdentifier(action), deskHotKey(controller_.prefs(), action));
}

HotKeyStatus Editor::hotKeyStatus(const SceneRecord& scene) {
    return HotKeyStatus::of(controller_, sceneHotKeyID(scene.id), scene.hotKey);
}

std::string Editor::usageSentence(std::int64_t windowsPutBack, std::int64_t restores) {
    return "So far, Ordalux has put back " + std::to_string(windowsPutBack) + " windows across " +
           std::to_string(restores) + " restores.";
}

std::string Editor::usageLine(std::int64_t sceneSwitches, std::int64_t stashUses, std::int64_t desks) {
    return std::to_string(sceneSwitches) + " scene switches \u00b7 " + std::to_string(stashUses) +
           " stashes \u00b7 " + std::to_string(desks) + " desks";
}

std::string Editor::versionLine(const std::string& version) { return "Ordalux " + version; }

std::string Editor::usageSentence() const {
    const UsageData data = usage();
    return usageSentence(data.windowsPutBack, data.restores);
}

std::string Editor::usageLine() const {
    const UsageData data = usage();
    return usageLine(data.sceneSwitches, data.stashUses, static_cast<std::int64_t>(data.deskIDs.size()));
}

std::string Editor::stashStatus() {
    return isStashed() ? "A desk is stashed right now — press the shortcut to bring it back."
                       : "Nothing stashed right now. Press the shortcut to tuck the current desk away.";
}

std::string Editor::triggerFootnote() const {
    return scenes_.empty() ? "Create a scene first — a trigger can only apply a scene you already saved. "
                             "Add trigger takes you there."
                           : "A trigger only applies scenes you saved, and the panel notes it so you know "
                             "it happened.";
}

bool Editor::needsCalendarAccess(CalendarAuthorization access) const {
    if (access == CalendarAuthorization::fullAccess) return false;
    return std::any_of(triggers_.begin(), triggers_.end(),
                       [](const TriggerRecord& t) { return t.kind.isCalendarVideo(); });
}

KeyNameStyle Editor::keyNameStyle() const {
    auto* center = controller_.hotKeys();
    return center ? center->keyNameStyle() : KeyNameStyle::symbols;
}

void Editor::openSettings() {
    if (auto* window = controller_.settingsWindow()) window->show(std::nullopt);
}

// --- The follow-up steps.

void Editor::sceneEdited() {
    controller_.reloadHotKeys();
    controller_.refreshPanel();
    refresh();
}

void Editor::triggerEdited() {
    controller_.timeTriggers().reload();
    controller_.startCalendarMonitorIfWanted();
    refresh();
}

void Editor::updateScene(const SceneRecord& scene) {
    controller_.scenes().update(scene);
    sceneEdited();
}

const SceneRecord* Editor::snapshotScene(const Uuid& id) const {
    for (const SceneRecord& scene : scenes_)
        if (scene.id == id) return &scene;
    return nullptr;
}

// --- Desks.

std::string Editor::currentDeskName() const { return deskName(currentConfigID_); }

bool Editor::renameCurrentDesk(const std::string& typed) {
    const auto name = DesksPaneModel::renamed(typed);
    if (!name) return false;
    controller_.layouts().renameDesk(currentConfigID_, *name);
    controller_.refreshPanel();
    refresh();
    return true;
}

void Editor::forgetDesk(const std::string& configID) {
    controller_.layouts().forgetDesk(configID);
    controller_.refreshPanel();
    refresh();
}

void Editor::applyCurrentDesk() { controller_.restoreNow("manual"); }

// --- Displays.

double Editor::settleDelay() const { return controller_.prefs().displaySettleSeconds(); }

void Editor::setSettleDelay(double seconds) {
    controller_.prefs().setDisplaySettleSeconds(seconds);
    // A settle already pending keeps the delay it was scheduled with.
    if (auto* watcher = controller_.displayWatcher()) watcher->settleSeconds = seconds;
}

// --- Triggers.

bool Editor::addTriggerOrShowScenes() {
    if (!scenes_.empty()) return true;
    setSelectedSection(SettingsSection::scenes);
    return false;
}

TriggerDraft Editor::newTrigger() const {
    TriggerDraft draft;
    if (!scenes_.empty()) draft.sceneID = scenes_.front().id;
    return draft;
}

std::vector<TriggerSceneChoice> Editor::triggerScenes() const {
    std::vector<TriggerSceneChoice> out;
    for (const SceneRecord& scene : scenes_)
        out.push_back({scene.id, triggerSceneTitle(scene.name, deskName(scene.configID))});
    return out;
}

void Editor::addTrigger(const TriggerDraft& draft) {
    if (!draft.sceneID) return;
    const TriggerKind kind = draft.calendar ? TriggerKind::calendarVideo(draft.leadMinutes)
                                            : TriggerKind::time(draft.hour, draft.minute, draft.weekdays);
    controller_.triggers().add(TriggerRecord{Uuid::random(), *draft.sceneID, kind, true});
    triggerEdited();
    // Read now: the system asks the user after the trigger is stored; nobody waits for it.
    if (promptFollowsAdd(calendarAccess(), draft.calendar)) requestCalendarAccess([](bool) {});
}

void Editor::setTriggerEnabled(const Uuid& id, bool enabled) {
    for (const TriggerRecord& t : triggers_) {
        if (t.id != id) continue;
        TriggerRecord copy = t;
        copy.enabled = enabled;
        controller_.triggers().update(copy);
        triggerEdited();
        return;
    }
    // Gone meanwhile: nothing to write, the steps run all the same.
    triggerEdited();
}

void Editor::removeTrigger(const Uuid& id) {
    controller_.triggers().remove(id);
    triggerEdited();
}

// --- Hot keys.

std::vector<HotKeyRefusal> Editor::setDeskHotKey(DeskAction action, std::optional<HotKeyCombo> combo) {
    auto& prefs = controller_.prefs();
    switch (action) {
        case DeskAction::stash:
            prefs.setStashHotKey(combo);
            break;
        case DeskAction::restore:
            prefs.setRestoreHotKey(combo);
            break;
        case DeskAction::saveLayout:
            prefs.setSaveLayoutHotKey(combo);
            break;
        case DeskAction::undo:
            prefs.setUndoHotKey(combo);
            break;
    }
    return controller_.reloadHotKeys();
}

void Editor::setSceneHotKey(const Uuid& sceneID, std::optional<HotKeyCombo> combo) {
    // The record as the snapshot holds it now; a scene gone meanwhile is not written.
    const SceneRecord* held = snapshotScene(sceneID);
    if (!held) return;
    SceneRecord copy = *held;
    copy.hotKey = combo;
    updateScene(copy);
}

// --- Scenes.

std::string Editor::cleanedSceneName(const std::string& typed) {
    const std::string trimmed = Text::trimmedOfWhiteSpace(typed);
    const auto characters = Text::graphemes(trimmed);
    if (characters.size() <= sceneNameLimit) return trimmed;
    std::string cut;
    for (std::size_t i = 0; i < sceneNameLimit; ++i) cut += characters[i];
    return cut;
}

void Editor::renameScene(const Uuid& id, const std::string& typed) {
    const SceneRecord* scene = snapshotScene(id);
    const std::string name = cleanedSceneName(typed);
    if (!scene || name.empty() || name == scene->name) return;
    SceneRecord copy = *scene;
    copy.name = name;
    updateScene(copy);
}

bool Editor::sceneOption(const SceneRecord& scene, SceneOption option) {
    switch (option) {
        case SceneOption::opensMissingApps:
            return scene.opensMissingApps;
        case SceneOption::hidesOtherApps:
            return scene.hidesOtherApps;
        case SceneOption::closesOtherApps:
            return scene.closesOtherApps;
    }
    return false;
}

void Editor::setSceneOption(const Uuid& id, SceneOption option, bool on) {
    const SceneRecord* scene = snapshotScene(id);
    if (!scene) return;
    SceneRecord copy = *scene;
    switch (option) {
        case SceneOption::opensMissingApps:
            copy.opensMissingApps = on;
            break;
        case SceneOption::hidesOtherApps:
            copy.hidesOtherApps = on;
            break;
        case SceneOption::closesOtherApps:
            copy.closesOtherApps = on;
            break;
    }
    updateScene(copy);
}

void Editor::setSceneGutter(const Uuid& id, PresetGutter gutter) {
    const SceneRecord* scene = snapshotScene(id);
    if (!scene) return;
    updateScene(PresetStamper::reGutter(*scene, gutter));
}

void Editor::removeScene(const Uuid& id) {
    controller_.scenes().remove(id);
    sceneEdited();
}

void Editor::applyScene(const Uuid& id) {
    controller_.applyScene(id, false, std::string(OwnSurfaces::layoutsSource));
    refresh();
}

void Editor::revertScene() {
    controller_.revertScene();
    refresh();
}

void Editor::addSceneFromCurrentWindows() {
    const auto n = controller_.scenes().scenes(currentConfigID_).size();
    controller_.addSceneFromCurrentWindows("Scene " + std::to_string(n + 1), "layouts");
    refresh();
}

std::optional<SceneRecord> Editor::stampPreset(const ScenePreset& preset,
                                               const std::map<std::string, std::string>& assignments) {
    // The live desk, not the one of the last refresh.
    auto* watcher = controller_.displayWatcher();
    const auto displays = watcher ? watcher->displays() : std::vector<DisplayInfo>{};
    const auto configID = watcher ? watcher->configID() : std::string();
    const auto name = controller_.layouts().deskName(configID);
    std::vector<std::string> existingNames;
    for (const auto& scene : controller_.scenes().scenes(configID)) existingNames.push_back(scene.name);
    PresetStamper::AppNameLookup appName = services_.appName;
    if (!appName) appName = [](const std::string& bundleID) { return bundleID; };
    auto scene = PresetStamper::stamp(preset, assignments, appName, displays, configID, name, existingNames);
    if (!scene) return std::nullopt;
    controller_.scenes().add(*scene);
    if (auto* analytics = controller_.analytics())
        analytics->trackSceneCreated("preset", static_cast<std::int64_t>(scene->layout.windows.size()),
                                     static_cast<std::int64_t>(controller_.scenes().allScenes().size()));
    controller_.refreshPanel();
    refresh();
    AppLog::shared().log("preset stamped: " + preset.id + " -> " + scene->name);
    return scene;
}

// --- Rules.

void Editor::setRule(const AppRule& rule) {
    controller_.rules().set(rule);
    refresh();
}

// --- Scene Studio.

std::shared_ptr<SceneStudioModel> Editor::openStudio(const SceneRecord& scene, bool desktopsEnabled,
                                                     const std::string& ownID) {
    std::weak_ptr<char> alive = alive_;
    return std::make_shared<SceneStudioModel>(
        scene, desktopsEnabled, desktopsEnabled ? controller_.liveSpaces() : std::vector<SpaceInfo>(),
        SceneStudioModel::Services{controller_.workspace(), controller_.loop(), ownID},
        [this, alive](const SceneRecord& edited) {
            if (!alive.lock())
                return SceneStudioModel::SaveResult{SceneStudioModel::SaveResult::Outcome::sceneGone, {}};
            return storeStudioEdits(edited);
        });
}

SceneStudioModel::SaveResult Editor::storeStudioEdits(const SceneRecord& edited) {
    // Laid over the scene as stored now; a scene deleted meanwhile gets nothing.
    auto result = SceneStudioModel::storeEdits(controller_.scenes(), edited);
    if (result.outcome == SceneStudioModel::SaveResult::Outcome::stored) {
        controller_.reloadHotKeys();
        controller_.refreshPanel();
    }
    return result;
}

SceneStudioModel::SaveResult Editor::saveStudio(SceneStudioModel& studio) {
    const auto result = studio.save();
    // A refusal changed nothing: the studio stays as it is, with its edits.
    if (result.outcome != SceneStudioModel::SaveResult::Outcome::refused) refresh();
    return result;
}

// --- The desk actions' hot keys.

std::optional<HotKeyCombo> deskHotKey(const Prefs& prefs, DeskAction action) {
    switch (action) {
        case DeskAction::stash:
            return prefs.stashHotKey();
        case DeskAction::restore:
            return prefs.restoreHotKey();
        case DeskAction::saveLayout:
            return prefs.saveLayoutHotKey();
        case DeskAction::undo:
            return prefs.undoHotKey();
    }
    return std::nullopt;
}

const char* hotKeyIdentifier(DeskAction action) {
    switch (action) {
        case DeskAction::stash:
            return "stash";
        case DeskAction::restore:
            return "restore";
        case DeskAction::saveLayout:
            return "savelayout";
        case DeskAction::undo:
            return "undo";
    }
    return "";
}

}  // namespace ordalux
