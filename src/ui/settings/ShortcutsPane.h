#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/prefs/Prefs.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "ui/kit/LaterOnce.h"

namespace ordalux {

class HotKeyTrailing;
class SettingsPaneStack;
class SettingsRow;
class StyledLabel;
struct SettingsPaneContext;

// The "Shortcuts" section: the desk actions' and the scenes' hot keys.
QWidget* makeShortcutsPane(SettingsPaneContext& context);

// A row shows the combination that really works, names another of the program's keys on the
// same combination, and says when the system refused the stored one because another program
// holds it. Rows are patched in place; the scene list is rebuilt a loop pass later when the
// scenes themselves change.
class ShortcutsPane final : public QWidget {
    Q_OBJECT
  public:
    explicit ShortcutsPane(SettingsPaneContext& context, QWidget* parent = nullptr);
    ~ShortcutsPane() override;

    // The desk-action rows by id ("restore", "savelayout", "undo", "stash") and the scene rows.
    HotKeyTrailing* deskRow(const std::string& id) const;
    HotKeyTrailing* sceneRow(const Uuid& id) const;
    StyledLabel* stashStatus() const { return stashStatus_; }
    // Null while there are no scenes.
    QWidget* scenesSection() const { return scenesSection_; }

  private:
    struct DeskRow;
    struct SceneRow;
    void redraw();
    void rebuildScenes();
    void scheduleRebuild();

    SettingsPaneContext& context_;
    SettingsPaneStack* stack_;
    std::vector<std::unique_ptr<DeskRow>> deskRows_;
    std::vector<std::unique_ptr<SceneRow>> sceneRows_;
    std::vector<Uuid> sceneIDs_;
    StyledLabel* stashStatus_ = nullptr;
    QWidget* scenesSection_ = nullptr;
    LaterOnce rebuildLater_{this, [this] {
                                rebuildScenes();
                                redraw();
                            }};
    Signal<>::ScopedConnection modelConnection_;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
};

}  // namespace ordalux
