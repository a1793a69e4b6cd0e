#include "ui/settings/DisplayLabelView.h"

#include <QPainter>
#include <QPainterPath>

#include "app/editing/DisplayIdentifier.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {

DisplayLabelView::DisplayLabelView(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setObjectName(QStringLiteral("displayLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Cut to the rounded plate: without a compositor its corners would show black, and a
    // compositor's own shadow follows the shape.
    if (parent)
        WindowShape::follow(parent, [this] { WindowShape::shapeToDrawing(window(), window()->rect(), 16); });
}

QSize DisplayLabelView::plateSize() const {
    const QFontMetricsF metrics(systemFont(40, QFont::Bold));
    return QSizeF(metrics.horizontalAdvance(name_) + 2 * 28, metrics.height() + 2 * 14).toSize();
}

void DisplayLabelView::placeIn(const QRect& frame) {
    // The plate in the middle of the display, and nothing else: the rest of the display stays
    // out of the window, so no compositor shadows or dims it.
    QRect plate(QPoint(0, 0), plateSize());
    plate.moveCenter(frame.center());
    if (parentWidget()) window()->setGeometry(plate);
}

void DisplayLabelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (parentWidget()) WindowShape::shapeToDrawing(window(), window()->rect(), 16);
}

void DisplayLabelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(systemFont(40, QFont::Bold));
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(plate, 16, 16);
    painter.fillPath(path, QColor(0, 0, 0, static_cast<int>(0.7 * 255 + 0.5)));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, name_);
}

OverlayViewFactory displayLabelViews() {
    return [](const std::shared_ptr<OverlayContent>& content, QWidget* window) -> QWidget* {
        auto label = std::dynamic_pointer_cast<DisplayIdentifier::Label>(content);
        if (!label) return nullptr;
        return new DisplayLabelView(QString::fromStdString(label->name), window);
    };
}

}  // namespace ordalux
