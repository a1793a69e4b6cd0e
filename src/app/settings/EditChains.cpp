#include "app/settings/EditChains.h"

#include "app/prefs/Prefs.h"
#include "engine/automation/TimeTriggerScheduler.h"

namespace ordalux {

void EditChains::refreshModel() {
    if (auto* model = controller_.settingsModel()) model->refresh();
}

void EditChains::sceneEdited() {
    controller_.reloadHotKeys();
    controller_.refreshPanel();
    refreshModel();
}

void EditChains::ruleEdited() { refreshModel(); }

void EditChains::triggerEdited() {
    controller_.timeTriggers().reload();
    controller_.startCalendarMonitorIfWanted();
    refreshModel();
}

std::vector<AppController::HotKeyRefusal> EditChains::setDeskHotKey(DeskAction action,
                                                                    std::optional<HotKeyCombo> combo) {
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

void EditChains::updateScene(const SceneRecord& scene) {
    controller_.scenes().update(scene);
    sceneEdited();
}

void EditChains::removeScene(const Uuid& id) {
    controller_.scenes().remove(id);
    sceneEdited();
}

void EditChains::setRule(const AppRule& rule) {
    controller_.rules().set(rule);
    ruleEdited();
}

void EditChains::addTrigger(const TriggerRecord& trigger) {
    controller_.triggers().add(trigger);
    triggerEdited();
}

void EditChains::updateTrigger(const TriggerRecord& trigger) {
    controller_.triggers().update(trigger);
    triggerEdited();
}

void EditChains::removeTrigger(const Uuid& id) {
    controller_.triggers().remove(id);
    triggerEdited();
}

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
