#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Signal.h"
#include "core/base/Uuid.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace ordalux {

class HotKeyTrailing;
class RowsInView;
class SettingsCard;
struct SceneRecord;
class SettingsPaneStack;
struct SettingsPaneContext;

// The "Scenes" section.
QWidget* makeScenesSettingsPane(SettingsPaneContext& context);

// The "Scenes" section: every saved scene of every desk in one card, each with its name (and
// a rename field), Delete after a confirmation, its three options and its hot key; and "Add
// scene from current windows". Every edit is one of the editor's scene verbs. Only the rows the
// window shows exist; they are handed on to the scenes that scroll in.
class ScenesSettingsPane final : public QWidget {
    Q_OBJECT
  public:
    explicit ScenesSettingsPane(SettingsPaneContext& context, QWidget* parent = nullptr);
    ~ScenesSettingsPane() override;

    // The parts of a scene's row; none when the scene has no row now (it is out of view).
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
    // The list of the rows.
    RowsInView* list() const { return list_; }
    // The delete confirmation on screen, if any (for the tests).
    QWidget* openConfirmation() const { return confirmation_; }

  protected:
    bool event(QEvent* event) override;

  private:
    class SceneRow;
    SceneRow* makeRow();
    void fill(SceneRow& row, std::size_t index, const Uuid& id);
    // Takes the heights of a row with and without a caption and with its name field open.
    void measure();
    int heightOf(const SceneRecord& scene);
    void redraw();
    void beginRename(const Uuid& id);
    void commitRename(const Uuid& id);
    void cancelRename();
    void requestDelete(const Uuid& id, QWidget* opener);

    SettingsPaneContext& context_;
    SettingsCard* card_;
    RowsInView* list_;
    QAbstractButton* add_;
    // Rows never shown (windows of their own) that give the rows' heights.
    std::unique_ptr<SceneRow> plainSample_, captionSample_, renameSample_;
    int plainHeight_ = 0;
    int captionExtra_ = 0;
    int renameExtra_ = 0;
    std::optional<Uuid> renamingID_;
    std::optional<Uuid> confirmDelete_;
    QWidget* confirmation_ = nullptr;
    Signal<>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
