#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "ui/kit/RowsByID.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace ordalux {

class HotKeyTrailing;
class SettingsCard;
class SettingsPaneStack;
struct SettingsPaneContext;

// The "Scenes" section.
QWidget* makeScenesSettingsPane(SettingsPaneContext& context);

// The "Scenes" section: every saved scene of every desk in one card, each with its name (and
// a rename field), Delete after a confirmation, its three options and its hot key; and "Add
// scene from current windows". Every edit is one of the editor's scene verbs.
class ScenesSettingsPane final : public QWidget {
    Q_OBJECT
  public:
    explicit ScenesSettingsPane(SettingsPaneContext& context, QWidget* parent = nullptr);
    ~ScenesSettingsPane() override;

    // The parts of a scene's row; null when the scene has no row.
    struct RowParts {
        QLabel* name = nullptr;  // the name as shown
        QLineEdit* field = nullptr;
        QAbstractButton* rename = nullptr;
        QAbstractButton* remove = nullptr;
        QAbstractButton* options[3] = {};  // open missing, hide other, close other
        HotKeyTrailing* hotKey = nullptr;
    };
    std::optional<RowParts> row(const Uuid& id) const;
    QAbstractButton* addButton() const { return add_; }
    // The delete confirmation on screen, if any (for the tests).
    QWidget* openConfirmation() const { return confirmation_; }

  private:
    class SceneRow;
    void redraw();
    void rebuild();
    void beginRename(const Uuid& id);
    void commitRename(const Uuid& id);
    void cancelRename();
    void requestDelete(const Uuid& id);

    SettingsPaneContext& context_;
    SettingsCard* card_;
    QAbstractButton* add_;
    std::vector<SceneRow*> rows_;
    std::vector<QWidget*> dividers_;
    std::optional<Uuid> renamingID_;
    std::optional<Uuid> confirmDelete_;
    QWidget* confirmation_ = nullptr;
    RowsByID<Uuid> shownIDs_{this, [this] { rebuild(); }};
    Signal<>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
