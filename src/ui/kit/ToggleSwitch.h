#pragma once

#include <QAbstractButton>

#include "ui/kit/FocusRing.h"

namespace ordalux {

// An on/off switch at the small size: a rounded track, accent when on, with a round knob.
// Checkable; a click or Space flips it and emits toggled(). Tab reaches it.
class ToggleSwitch final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace ordalux
