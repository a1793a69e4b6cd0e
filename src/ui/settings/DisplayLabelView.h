#pragma once

#include <QWidget>

#include "platform/qt/QtOverlayHost.h"

namespace ordalux {

// A display's name as "Identify" shows it: bold white type at 40 on a rounded black plate at
// 0.7, centred on the display. The window is the plate alone.
class DisplayLabelView final : public QWidget, public PartialOverlayView {
    Q_OBJECT
  public:
    DisplayLabelView(const QString& name, QWidget* parent = nullptr);
    QString name() const { return name_; }

    QSize frameSize() const override { return plateSize(); }
    void placeIn(const QRect& frame) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QSize plateSize() const;
    QString name_;
};

// The overlay views of the identification windows; null for other content.
OverlayViewFactory displayLabelViews();

}  // namespace ordalux
