#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/prefs/Prefs.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"

namespace ordalux {

class HotKeyTrailing;
class RowsInView;
class SettingsPaneStack;
class StyledLabel;
struct HotKeyStatus;
struct SettingsPaneContext;

// The "Shortcuts" section: the desk actions' and the scenes' hot keys.
QWidget* makeShortcutsPane(SettingsPaneContext& context);

// A row shows the combination that really works, names another of the program's keys on the
// same combination, and says when the system refused the stored one because another program
// holds it. Rows are patched in place, so a recorder survives its own setter's redraw. Of the
// scenes only the rows the window shows exist; they are handed on to the scenes that scroll in.
class ShortcutsPane final : public QWidget {
    Q_OBJECT
  public:
    explicit ShortcutsPane(SettingsPaneContext& context, QWidget* parent = nullptr);
    ~ShortcutsPane() override;

    // The desk-action rows by id ("restore", "savelayout", "undo", "stash").
    HotKeyTrailing* deskRow(const std::string& id) const;
    // The parts of a scene's row; none when the scene has no row now (it is out of view).
    struct SceneRowParts {
        StyledLabel* title = nullptr;
        StyledLabel* subtitle = nullptr;  // the scene's desk
        HotKeyTrailing* hotKey = nullptr;
        QWidget* divider = nullptr;  // the inset divider under the row
    };
    std::optional<SceneRowParts> sceneRow(const Uuid& id) const;
    // The list of the scenes' rows.
    RowsInView* sceneList() const { return list_; }
    StyledLabel* stashStatus() const { return stashStatus_; }
    // Null while there are no scenes.
    QWidget* scenesSection() const;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct DeskRow;
    class SceneRow;
    SceneRow* makeRow();
    void fill(SceneRow& row, std::size_t index, const Uuid& id);
    void redraw();
    // The height of a scene's row with its divider, at the width the rows have now.
    int heightOf(std::unordered_map<std::string, int>& measured, int width, const QString& deskName,
                 const HotKeyStatus& status);

    SettingsPaneContext& context_;
    SettingsPaneStack* stack_;
    std::vector<std::unique_ptr<DeskRow>> deskRows_;
    StyledLabel* stashStatus_ = nullptr;
    QWidget* scenesSection_ = nullptr;
    RowsInView* list_ = nullptr;
    // A row never shown (a window of its own) that gives the rows' heights: rows that show the
    // same desk name and key texts have one height at one width.
    std::unique_ptr<SceneRow> sample_;
    int heightsWidth_ = 0;  // the width the rows were measured at; 0 before they were laid out
    Signal<>::ScopedConnection modelConnection_;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
};

}  // namespace ordalux
