#include "ui/kit/Symbol.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include <algorithm>
#include <array>

#include "ui/kit/Brand.h"

namespace ordalux {

namespace {

constexpr std::array<const char*, 6> knownSymbols{
    "display", "xmark", "square.on.square.dashed", "plus", "tray.and.arrow.up", "tray.and.arrow.down"};

// The tray of the stash symbols: an open box seen from the front.
void drawTray(QPainter& p, const QRectF& b) {
    QPainterPath tray;
    const qreal top = b.top() + b.height() * 0.55;
    tray.moveTo(b.left(), top);
    tray.lineTo(b.left(), b.bottom());
    tray.lineTo(b.right(), b.bottom());
    tray.lineTo(b.right(), top);
    p.drawPath(tray);
    QPainterPath lip;
    lip.moveTo(b.left(), top + b.height() * 0.18);
    lip.lineTo(b.left() + b.width() * 0.3, top + b.height() * 0.18);
    lip.lineTo(b.left() + b.width() * 0.36, top + b.height() * 0.28);
    lip.lineTo(b.right() - b.width() * 0.36, top + b.height() * 0.28);
    lip.lineTo(b.right() - b.width() * 0.3, top + b.height() * 0.18);
    lip.lineTo(b.right(), top + b.height() * 0.18);
    p.drawPath(lip);
}

void drawArrow(QPainter& p, const QRectF& b, bool up) {
    const qreal cx = b.center().x();
    const qreal top = b.top();
    const qreal bottom = b.top() + b.height() * 0.62;
    const qreal head = b.width() * 0.22;
    p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
    const qreal tip = up ? top : bottom;
    const qreal dir = up ? 1 : -1;
    p.drawLine(QPointF(cx, tip), QPointF(cx - head, tip + dir * head));
    p.drawLine(QPointF(cx, tip), QPointF(cx + head, tip + dir * head));
}

}  // namespace

bool isKnownSymbol(const QString& name) {
    return std::any_of(knownSymbols.begin(), knownSymbols.end(),
                       [&](const char* known) { return name == QLatin1String(known); });
}

void drawSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color, qreal weight) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPen pen(color, std::max(1.0, side * 0.085 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal m = side * 0.1;
    const QRectF in = b.adjusted(m, m, -m, -m);
    if (name == QLatin1String("display")) {
        const QRectF screen(in.left(), in.top() + in.height() * 0.08, in.width(), in.height() * 0.62);
        p.drawRoundedRect(screen, side * 0.08, side * 0.08);
        const qreal foot = in.top() + in.height() * 0.92;
        p.drawLine(QPointF(in.center().x(), screen.bottom()), QPointF(in.center().x(), foot));
        p.drawLine(QPointF(in.center().x() - in.width() * 0.2, foot),
                   QPointF(in.center().x() + in.width() * 0.2, foot));
    } else if (name == QLatin1String("xmark")) {
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    } else if (name == QLatin1String("plus")) {
        p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
        p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
    } else if (name == QLatin1String("square.on.square.dashed")) {
        const qreal s = in.width() * 0.68;
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        dashed.setDashPattern({1.5, 1.5});
        p.setPen(dashed);
        p.drawRoundedRect(QRectF(in.left(), in.top(), s, s), side * 0.06, side * 0.06);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(in.right() - s, in.bottom() - s, s, s), side * 0.06, side * 0.06);
    } else if (name == QLatin1String("tray.and.arrow.up") || name == QLatin1String("tray.and.arrow.down")) {
        drawTray(p, in);
        drawArrow(p, in, name == QLatin1String("tray.and.arrow.up"));
    }
    p.restore();
}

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
    update();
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
               foregroundColor(foreground_, this), weight);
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
