#include "ui/kit/Symbol.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include "ui/kit/Brand.h"

namespace ordalux {

// ---- SymbolView

SymbolView::SymbolView(const QString& name, int pixelSize, Foreground foreground, QFont::Weight weight,
                       QWidget* parent)
    : QWidget(parent), pixelSize_(pixelSize), foreground_(foreground), weight_(weight) {
    setProperty("symbolName", name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString& name) {
    if (symbol() == name) return;
    setProperty("symbolName", name);
    update();
}

void SymbolView::setForeground(Foreground foreground) {
    foreground_ = foreground;
    color_.reset();
    update();
}

void SymbolView::setColor(const QColor& color) {
    color_ = color;
    update();
}

QIcon symbolIcon(const QString& name, int pixelSize, const QColor& color,
                 const std::optional<QColor>& selected) {
    QIcon icon;
    auto add = [&](const QColor& ink, QIcon::Mode mode) {
        for (const qreal ratio : {1.0, 2.0}) {
            QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            drawSymbol(painter, name, QRectF(0, 0, pixelSize, pixelSize), ink, 1.0);
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    };
    add(color, QIcon::Normal);
    if (selected) add(*selected, QIcon::Selected);
    return icon;
}

QSize SymbolView::sizeHint() const {
    const int side = pixelSize_ + pixelSize_ / 4;
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal weight = weight_ >= QFont::Bold ? 1.6 : weight_ >= QFont::DemiBold ? 1.35 : 1.0;
    const qreal side = pixelSize_;
    const QRectF box(QPointF(0, 0), QSizeF(side, side));
    drawSymbol(painter, symbol(), box.translated(QRectF(rect()).center() - box.center()),
               color_ ? *color_ : foregroundColor(foreground_, this), weight);
}

bool SymbolView::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QWidget::event(event);
}

// ---- AppIconView

AppIconView::AppIconView(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = tile.width() * 0.22;
    p.setPen(Qt::NoPen);
    p.setBrush(brand::accent(currentAppearance()));
    p.drawRoundedRect(tile, r, r);
    const qreal u = tile.width() / 22.0;
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(tile.left() + 4 * u, tile.top() + 5 * u, 8 * u, 12 * u), 1.2 * u, 1.2 * u);
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawRoundedRect(QRectF(tile.left() + 13 * u, tile.top() + 5 * u, 5 * u, 5.5 * u), 1.2 * u, 1.2 * u);
    p.drawRoundedRect(QRectF(tile.left() + 13 * u, tile.top() + 11.5 * u, 5 * u, 5.5 * u), 1.2 * u, 1.2 * u);
}

bool AppIconView::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QWidget::event(event);
}

}  // namespace ordalux
