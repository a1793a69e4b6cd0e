#include "ui/panel/PanelRow.h"

#include <QEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/kit/TextStyle.h"

namespace ordalux {

PanelRow::PanelRow(QWidget* parent) : QAbstractButton(parent), content_(new QHBoxLayout(this)) {
    content_->setContentsMargins(8, 5, 8, 5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

QSize PanelRow::sizeHint() const { return content_->sizeHint(); }
QSize PanelRow::minimumSizeHint() const { return content_->minimumSize(); }

void PanelRow::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    update();  // no animation: the fill comes and goes at once
    Q_EMIT hoveringChanged(hovering);
}

void PanelRow::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void PanelRow::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void PanelRow::changeEvent(QEvent* event) {
    // A row that goes away under the pointer gets no leave event.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovering(false);
    QAbstractButton::changeEvent(event);
}

bool PanelRow::event(QEvent* event) {
    if (event->type() == QEvent::Hide) setHovering(false);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QAbstractButton::event(event);
}

void PanelRow::paintEvent(QPaintEvent*) {
    if (!hovering_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primaryAt(0.08, this));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

}  // namespace ordalux
