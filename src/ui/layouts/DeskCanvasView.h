#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/model/Layout.h"

namespace ordalux {

class InstalledApplications;

// A read-only miniature of a desk: each display a rounded tile where it is arranged, the windows
// as small sketches on top (the first of the list on top, at most six per display, a "+N behind"
// badge for the rest), all scaled to fit the widget. With ghost marking, windows of applications
// that are not running are drawn dashed, as "opens on apply".
class DeskCanvasView final : public QWidget {
    Q_OBJECT
  public:
    struct Content {
        std::vector<DisplayInfo> displays;
        std::vector<WindowRecord> windows;
        bool markGhosts = false;
    };
    // Whether an application with this id runs now (for ghost marking).
    using IsRunning = std::function<bool(const std::string& bundleID)>;

    DeskCanvasView(Content content, InstalledApplications* applications, IsRunning isRunning = {},
                   QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Badge {
        QRectF rect;
        QString text;
        QString tooltip;
    };
    std::vector<Badge> badges() const;
    void paintSketch(QPainter& p, const QRectF& box, const WindowRecord& record, bool ghost);

    Content content_;
    InstalledApplications* applications_;
    IsRunning isRunning_;
};

}  // namespace ordalux
