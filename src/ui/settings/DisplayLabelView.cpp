#include "ui/settings/DisplayLabelView.h"

#include <QPainter>
#include <QPainterPath>

#include "app/settings/DisplayIdentifier.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {

DisplayLabelView::DisplayLabelView(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setObjectName(QStringLiteral("displayLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a compositor the window's clear parts would show black over the whole display:
    // it is cut to the plate instead.
    if (parent)
        WindowShape::follow(parent, [this] {
            WindowShape::shape(window(), plate().toAlignedRect().translated(mapTo(window(), QPoint())), 16);
        });
}

QRectF DisplayLabelView::plate() const {
    const QFontMetricsF metrics(systemFont(40, QFont::Bold));
    QRectF plate(QPointF(0, 0), QSizeF(metrics.horizontalAdvance(name_) + 2 * 28, metrics.height() + 2 * 14));
    plate.moveCenter(QRectF(rect()).center());
    return plate;
}

void DisplayLabelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (parentWidget())
        WindowShape::shape(window(), plate().toAlignedRect().translated(mapTo(window(), QPoint())), 16);
}

void DisplayLabelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(systemFont(40, QFont::Bold));
    const QRectF plate = this->plate();
    QPainterPath path;
    path.addRoundedRect(plate, 16, 16);
    painter.fillPath(path, QColor(0, 0, 0, static_cast<int>(0.7 * 255 + 0.5)));
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, name_);
}

OverlayViewFactory displayLabelViews() {
    return [](const std::shared_ptr<OverlayContent>& content, QWidget* window) -> QWidget* {
        auto label = std::dynamic_pointer_cast<DisplayIdentifier::Label>(content);
        if (!label) return nullptr;
        return new DisplayLabelView(QString::fromStdString(label->name), window);
    };
}

}  // namespace ordalux
