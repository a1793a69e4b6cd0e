#include "app/hotkeys/HotKeyStatus.h"

#include "app/controller/AppController.h"
#include "engine/automation/HotKeyCenter.h"

namespace ordalux {

HotKeyStatus HotKeyStatus::of(AppController& controller, const std::string& id,
                              const std::optional<HotKeyCombo>& stored) {
    HotKeyStatus status{stored, std::nullopt, std::nullopt};
    HotKeyCenter* center = controller.hotKeys();
    if (!center || controller.isPaused() || !stored) return status;
    const auto registered = center->combo(id);
    if (registered != stored) {
        // The system refused it; the id still holds its previous combination, if any.
        status.shown = registered;
        status.takenElsewhere = stored;
    }
    if (status.shown) {
        const auto names = center->collisions(*status.shown, id);
        if (!names.empty()) status.collision = names.front();
    }
    return status;
}

}  // namespace ordalux
