#pragma once

#include <optional>
#include <vector>

#include "app/controller/AppController.h"
#include "core/model/HotKeyCombo.h"

namespace ordalux {

// The desk actions that have a global hot key of their own.
enum class DeskAction { stash, restore, saveLayout, undo };

// What every edit made in the Settings and Layouts windows runs after it wrote its record back
// whole through the controller's store. One place, so every pane runs the same steps in the
// same order:
// - a scene edit (name, options, gaps, hot key, the editor's save, deletion): the hot keys are
//   registered again, then the panel, then the settings model are refreshed;
// - a rule edit: the settings model only;
// - a trigger edit: the time triggers are rearmed, the calendar monitor runs exactly when an
//   enabled calendar trigger exists, then the settings model (no panel, no hot keys);
// - a desk action's hot key: the preference is written, then the hot keys are registered again.
// Main thread only.
class EditChains final {
  public:
    explicit EditChains(AppController& controller) : controller_(controller) {}

    void sceneEdited();
    void ruleEdited();
    void triggerEdited();
    // Writes the preference and registers the hot keys again; gives what the system refused.
    std::vector<AppController::HotKeyRefusal> setDeskHotKey(DeskAction action,
                                                            std::optional<HotKeyCombo> combo);

    // Writes through the store, then runs the chain.
    void updateScene(const SceneRecord& scene);
    void removeScene(const Uuid& id);
    void setRule(const AppRule& rule);
    void addTrigger(const TriggerRecord& trigger);
    void updateTrigger(const TriggerRecord& trigger);
    void removeTrigger(const Uuid& id);

  private:
    void refreshModel();
    AppController& controller_;
};

// The preference that holds the desk action's combination, and its hot-key identifier.
std::optional<HotKeyCombo> deskHotKey(const Prefs& prefs, DeskAction action);
const char* hotKeyIdentifier(DeskAction action);

}  // namespace ordalux
