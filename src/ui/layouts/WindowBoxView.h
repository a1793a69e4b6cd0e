#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/layouts/CanvasGeometry.h"
#include "app/layouts/SceneStudioModel.h"

namespace ordalux {

// One window of the scene being edited, drawn at its place on Scene Studio's canvas. It turns the
// pointer into move and resize gestures (translations in canvas points) and context-menu choices;
// the canvas converts them for the model. The widget lives as long as its box keeps its id, so a
// gesture survives the canvas laying the boxes out again at every step.
class WindowBoxView final : public QWidget {
    Q_OBJECT
  public:
    struct Callbacks {
        std::function<void(DragPhase, Size)> onMove;
        std::function<void(DragPhase, Size)> onResize;
        std::function<void()> onRemove;
        std::function<std::vector<AppChoice>()> replacementApps;
        std::function<void(const AppChoice&)> onReplace;
        std::function<void()> onReplaceOther;
        std::function<void(const std::optional<std::string>&)> onAssignDesktop;
    };
    struct Content {
        SceneStudioModel::Box box;
        std::vector<SceneStudioModel::DesktopChoice> desktops;
        std::optional<std::string> assignedDesktop;
        std::optional<std::string> desktopTag;
    };

    WindowBoxView(int boxID, Callbacks callbacks, QWidget* canvas);

    int boxID() const { return boxID_; }
    // The box as the model has it now, placed at its mapped canvas rectangle.
    void update(Content content, const Rect& mapped);
    const Content& content() const { return content_; }
    bool dragActive() const { return gesture_ == Gesture::move && tracker_.active(); }
    bool resizeActive() const { return gesture_ == Gesture::resize && tracker_.active(); }
    bool removeButtonShown() const;
    // The context menu as it would open now (built on demand, owned by the caller).
    QMenu* makeContextMenu();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    enum class Gesture { none, move, resize };
    Point canvasPoint(const QPointF& local) const;
    QRectF removeButtonRect() const;
    void report(Gesture gesture, const std::optional<DragTracker::Report>& report);
    void updateCursor(const QPointF& local);

    int boxID_;
    Callbacks callbacks_;
    Content content_;
    DragTracker tracker_;
    Gesture gesture_ = Gesture::none;
    bool hovering_ = false;
    bool pressedRemove_ = false;
};

}  // namespace ordalux
