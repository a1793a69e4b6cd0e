#pragma once

#include <QAbstractButton>

namespace ordalux {

// An on/off switch at the small size: a rounded track, accent when on, with a round knob.
// Checkable; a click flips it and emits toggled().
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace ordalux
