#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "core/model/DisplayInfo.h"
#include "core/model/SceneRecord.h"

namespace ordalux {

// The published fields of the panel model, in declaration order.
enum class PanelField {
    deskName,
    windowCount,
    lastAction,
    restoreNote,
    hasPermission,
    accessibilityGranted,
    displays,
    scenes,
    isStashed,
    isPaused,
    activeSceneName,
};

// The observable state of the menu-bar panel and the callbacks through which the panel asks
// for work. The controller writes the state; the view reads it and calls the callbacks, which
// do nothing until the controller has set them.
class PanelModel final {
  public:
    PanelModel() = default;
    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;

    // Emitted when a field takes a different value. Writing the value it already holds
    // notifies nobody, so an unchanged last-action text does not show again.
    Signal<PanelField> changed;

    const std::string& deskName() const { return deskName_; }
    void setDeskName(std::string v) { assign(deskName_, std::move(v), PanelField::deskName); }
    int windowCount() const { return windowCount_; }
    void setWindowCount(int v) { assign(windowCount_, v, PanelField::windowCount); }
    const std::string& lastAction() const { return lastAction_; }
    void setLastAction(std::string v) { assign(lastAction_, std::move(v), PanelField::lastAction); }
    const std::string& restoreNote() const { return restoreNote_; }
    void setRestoreNote(std::string v) { assign(restoreNote_, std::move(v), PanelField::restoreNote); }
    bool hasPermission() const { return hasPermission_; }
    void setHasPermission(bool v) { assign(hasPermission_, v, PanelField::hasPermission); }
    bool accessibilityGranted() const { return accessibilityGranted_; }
    void setAccessibilityGranted(bool v) {
        assign(accessibilityGranted_, v, PanelField::accessibilityGranted);
    }
    const std::vector<DisplayInfo>& displays() const { return displays_; }
    void setDisplays(std::vector<DisplayInfo> v) { assign(displays_, std::move(v), PanelField::displays); }
    const std::vector<SceneRecord>& scenes() const { return scenes_; }
    void setScenes(std::vector<SceneRecord> v) { assign(scenes_, std::move(v), PanelField::scenes); }
    bool isStashed() const { return isStashed_; }
    void setIsStashed(bool v) { assign(isStashed_, v, PanelField::isStashed); }
    bool isPaused() const { return isPaused_; }
    void setIsPaused(bool v) { assign(isPaused_, v, PanelField::isPaused); }
    const std::optional<std::string>& activeSceneName() const { return activeSceneName_; }
    void setActiveSceneName(std::optional<std::string> v) {
        assign(activeSceneName_, std::move(v), PanelField::activeSceneName);
    }

    // The names of the displays in order, joined with " + "; empty when there is none.
    std::string displayNames() const;

    Callback<> onWillOpen;
    Callback<> onRestoreNow;
    Callback<> onStash;
    Callback<Uuid> onApplyScene;
    Callback<> onOpenSettings;
    Callback<> onOpenLayouts;
    Callback<> onSaveScene;
    Callback<> onGrantPermission;
    Callback<> onRequestClose;
    Callback<> onContentResize;

  private:
    template <class T>
    void assign(T& field, T value, PanelField which) {
        if (field == value) return;
        field = std::move(value);
        changed.emit(which);
    }

    std::string deskName_ = "Desk setup";
    int windowCount_ = 0;
    std::string lastAction_;
    std::string restoreNote_;
    bool hasPermission_ = false;
    bool accessibilityGranted_ = false;
    std::vector<DisplayInfo> displays_;
    std::vector<SceneRecord> scenes_;
    bool isStashed_ = false;
    bool isPaused_ = false;
    std::optional<std::string> activeSceneName_;
};

}  // namespace ordalux
