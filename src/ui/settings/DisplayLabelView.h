#pragma once

#include <QWidget>

#include "platform/qt/QtOverlayHost.h"

namespace ordalux {

// A display's name as "Identify" shows it: bold white type at 40 on a rounded black plate at
// 0.7, centred in its window.
class DisplayLabelView final : public QWidget {
    Q_OBJECT
  public:
    DisplayLabelView(const QString& name, QWidget* parent = nullptr);
    QString name() const { return name_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The rounded plate behind the name, centred.
    QRectF plate() const;
    QString name_;
};

// The overlay views of the identification windows; null for other content.
OverlayViewFactory displayLabelViews();

}  // namespace ordalux
