#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/layouts/CanvasGeometry.h"

class QPushButton;

namespace ordalux {

class InstalledApplications;
class SceneStudioModel;
class WindowBoxView;

// Scene Studio's drawing surface: the scene's displays and one box per window at one common
// scale, touching the canvas edge along the tighter dimension. Every gesture reaches the model in
// scene points; without a finite mapping (no displays, a canvas of no size) nothing is drawn and
// nothing reaches the model.
class SceneStudioCanvas final : public QWidget {
    Q_OBJECT
  public:
    // The canvas shares the model, so a canvas still waiting for deletion never outlives it.
    // With the installed applications a box's "Other…" asks for one of them.
    explicit SceneStudioCanvas(std::shared_ptr<SceneStudioModel> model,
                               InstalledApplications* applications = nullptr, QWidget* parent = nullptr);

    const SceneStudioModel& model() const { return model_; }

    std::optional<CanvasMapping> mapping() const;
    // The box views by box id, as laid out at the last change.
    WindowBoxView* boxView(int boxID) const;
    QPushButton* addButton() const { return addButton_; }
    // Lays the boxes out again from the model (after a change made elsewhere).
    void reload();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    WindowBoxView* makeBox(int boxID);
    void showAddPicker();

    std::shared_ptr<SceneStudioModel> modelHolder_;
    SceneStudioModel& model_;
    InstalledApplications* applications_;
    std::map<int, QPointer<WindowBoxView>> boxes_;
    QPushButton* addButton_;
};

}  // namespace ordalux
