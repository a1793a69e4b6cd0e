#include "ui/kit/ToggleSwitch.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/TextStyle.h"

namespace ordalux {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize ToggleSwitch::sizeHint() const { return {30, 17}; }

std::optional<focusring::Outline> ToggleSwitch::focusOutline() const {
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    return focusring::Outline{track, track.height() / 2};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? foregroundColor(Foreground::accent, this) : primaryAt(0.15, this));
    painter.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(QColor(255, 255, 255));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
    if (!isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 128, 128, 90));
        painter.drawRoundedRect(track, radius, radius);
    }
}

bool ToggleSwitch::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QAbstractButton::event(event);
}

}  // namespace ordalux
