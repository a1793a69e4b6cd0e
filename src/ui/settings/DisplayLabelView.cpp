#include "ui/settings/DisplayLabelView.h"

#include <QPainter>
#include <QPainterPath>

#include "app/settings/DisplayIdentifier.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

DisplayLabelView::DisplayLabelView(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setObjectName(QStringLiteral("displayLabel"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisplayLabelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = systemFont(40, QFont::Bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(name_), metrics.height());
    QRectF plate(QPointF(0, 0), QSizeF(text.width() + 2 * 28, text.height() + 2 * 14));
    plate.moveCenter(QRectF(rect()).center());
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
