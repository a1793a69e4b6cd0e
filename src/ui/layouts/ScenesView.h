#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "core/model/SceneRecord.h"
#include "ui/kit/FocusRing.h"
#include "ui/layouts/SceneStudioCanvas.h"

namespace ordalux {

class PaneScroll;

struct LayoutsPaneContext;
class SceneChipRow;
class SceneStudioModel;
class Sheet;

// A scene's chip: the dashed-squares symbol and the name on one line, in a stroked rounded
// rectangle; the accent for the selected scene. The left and right arrows ask for the chip
// beside it (`stepped`, +1 for the next in the row's reading order); its row is one Tab stop.
class SceneChip final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    SceneChip(const QString& name, bool selected, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  Q_SIGNALS:
    void stepped(int step);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool selected_;
};

// The Scenes pane: the current desk's scenes as chips ("+ New" after them), the selected one as
// a miniature with ghosts for applications that would open, and its apply bar (summary, gaps,
// Delete, Revert, Apply and the three options). It redraws from the model at every refresh,
// keeping the chips while the desk's scenes stay the same, in the same order and names; the
// selection and the delete confirmation live as long as the pane.
class ScenesView final : public QWidget {
    Q_OBJECT
  public:
    explicit ScenesView(LayoutsPaneContext& context, QWidget* parent = nullptr);

    // The scene the pane shows, as the model's last refresh has it.
    std::optional<SceneRecord> selectedScene() const;
    Sheet* deleteConfirmation() const;
    // The editor while Scene Studio is open, and its canvas as last drawn.
    SceneStudioModel* studio() const { return studio_.get(); }
    SceneStudioCanvas* studioCanvas() const { return studioCanvas_; }
    // Why the studio's last Done was refused, while it stays open.
    const std::optional<std::string>& saveFailure() const { return saveFailure_; }

  private:
    void redraw();
    QWidget* makeHeader(const std::optional<SceneRecord>& selected);
    SceneChipRow* makeChips(const std::vector<SceneRecord>& scenes);
    QWidget* makePreview(const SceneRecord& scene);
    QWidget* makeApplyBar(const SceneRecord& scene);
    QWidget* makeEmptyState();
    void select(const Uuid& id);
    // Where the keyboard goes after a sheet when the control that opened it is gone: the
    // control of that name that the pane shows now (the Delete of the scene selected now), else
    // the chips' Tab stop (the selected chip).
    QWidget* standInAfterSheet(const char* name) const;
    void askToDelete(const SceneRecord& scene, QWidget* opener);
    void startEditing(const SceneRecord& scene);
    void stopEditing();
    void toggleEdit();

    LayoutsPaneContext& context_;
    PaneScroll* scroll_;
    std::optional<Uuid> selectedID_;
    QPointer<Sheet> confirmation_;
    // The chip row and its dots as last drawn, made for the desk's scenes of that redraw.
    QPointer<SceneChipRow> chips_;
    std::shared_ptr<SceneStudioModel> studio_;
    QPointer<SceneStudioCanvas> studioCanvas_;
    QPointer<QWidget> studioCard_;  // the preview card holding that canvas
    // Why the store refused the studio's last Done, shown while the studio stays open.
    std::optional<std::string> saveFailure_;
    Signal<>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
