#include "ui/kit/Symbol.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/kit/Brand.h"

namespace ordalux {

namespace {

constexpr std::array<const char*, 18> knownSymbols{"display",
                                                   "xmark",
                                                   "square.on.square.dashed",
                                                   "plus",
                                                   "tray.and.arrow.up",
                                                   "tray.and.arrow.down",
                                                   "gearshape",
                                                   "display.2",
                                                   "keyboard",
                                                   "square.3.layers.3d",
                                                   "bolt",
                                                   "checkmark.seal",
                                                   "checkmark.circle.fill",
                                                   "exclamationmark.triangle.fill",
                                                   "info.circle",
                                                   "square.grid.2x2",
                                                   "line.3.horizontal",
                                                   "menubar.rectangle"};

// A filled shape with a mark cut out of it (the mark's stroke becomes see-through).
void fillWithCutout(QPainter& p, const QPainterPath& shape, const QPainterPath& mark, const QPen& pen,
                    const QColor& color) {
    QPainterPathStroker stroker(pen);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(shape.subtracted(stroker.createStroke(mark)));
    p.restore();
}

// A cog: a ring with eight rounded teeth and a hole.
void drawGear(QPainter& p, const QRectF& b, const QPen& pen) {
    const QPointF c = b.center();
    const qreal outer = b.width() * 0.5;
    const qreal inner = b.width() * 0.36;
    QPainterPath gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const qreal r = i % 2 == 0 ? outer : inner;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    const qreal hole = b.width() * 0.14;
    p.setPen(pen);
    p.drawEllipse(c, hole, hole);
}

// A star-edged seal: a rosette of twelve points around the centre.
QPainterPath sealPath(const QRectF& b) {
    const QPointF c = b.center();
    QPainterPath seal;
    constexpr int points = 12;
    for (int i = 0; i < points * 2; ++i) {
        const qreal a = i * M_PI / points - M_PI / 2;
        const qreal r = b.width() * (i % 2 == 0 ? 0.5 : 0.42);
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            seal.moveTo(pt);
        else
            seal.lineTo(pt);
    }
    seal.closeSubpath();
    return seal;
}

QPainterPath checkPath(const QRectF& b) {
    QPainterPath check;
    check.moveTo(b.left() + b.width() * 0.28, b.top() + b.height() * 0.52);
    check.lineTo(b.left() + b.width() * 0.44, b.top() + b.height() * 0.67);
    check.lineTo(b.left() + b.width() * 0.72, b.top() + b.height() * 0.36);
    return check;
}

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
    } else if (name == QLatin1String("gearshape")) {
        drawGear(p, in, pen);
    } else if (name == QLatin1String("display.2")) {
        // Two screens, the second behind and above the first.
        const QRectF back(in.left() + in.width() * 0.3, in.top(), in.width() * 0.7, in.height() * 0.5);
        const QRectF front(in.left(), in.top() + in.height() * 0.25, in.width() * 0.7, in.height() * 0.5);
        QPainterPath backPath;
        backPath.addRoundedRect(back, side * 0.05, side * 0.05);
        QPainterPath frontPath;
        frontPath.addRoundedRect(front, side * 0.05, side * 0.05);
        p.drawPath(backPath.subtracted(frontPath));
        p.drawRoundedRect(front, side * 0.05, side * 0.05);
        const qreal foot = in.bottom() - in.height() * 0.05;
        p.drawLine(QPointF(front.center().x(), front.bottom()), QPointF(front.center().x(), foot));
        p.drawLine(QPointF(front.center().x() - in.width() * 0.15, foot),
                   QPointF(front.center().x() + in.width() * 0.15, foot));
    } else if (name == QLatin1String("keyboard")) {
        const QRectF body(in.left(), in.top() + in.height() * 0.2, in.width(), in.height() * 0.6);
        p.drawRoundedRect(body, side * 0.07, side * 0.07);
        QPen dots = pen;
        dots.setWidthF(pen.widthF() * 1.1);
        p.setPen(dots);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                p.drawPoint(QPointF(body.left() + body.width() * (0.16 + col * 0.17),
                                    body.top() + body.height() * (0.3 + row * 0.22)));
        p.drawLine(QPointF(body.left() + body.width() * 0.3, body.top() + body.height() * 0.76),
                   QPointF(body.right() - body.width() * 0.3, body.top() + body.height() * 0.76));
    } else if (name == QLatin1String("square.3.layers.3d")) {
        // Three flat squares seen from above, stacked.
        for (int layer = 2; layer >= 0; --layer) {
            const qreal y = in.top() + in.height() * (0.08 + layer * 0.2);
            QPainterPath diamond;
            diamond.moveTo(in.center().x(), y);
            diamond.lineTo(in.right(), y + in.height() * 0.22);
            diamond.lineTo(in.center().x(), y + in.height() * 0.44);
            diamond.lineTo(in.left(), y + in.height() * 0.22);
            diamond.closeSubpath();
            if (layer == 0) {
                p.drawPath(diamond);
            } else {
                QPainterPath lower;
                lower.moveTo(in.left(), y + in.height() * 0.22);
                lower.lineTo(in.center().x(), y + in.height() * 0.44);
                lower.lineTo(in.right(), y + in.height() * 0.22);
                p.drawPath(lower);
            }
        }
    } else if (name == QLatin1String("bolt")) {
        QPainterPath bolt;
        bolt.moveTo(in.left() + in.width() * 0.6, in.top());
        bolt.lineTo(in.left() + in.width() * 0.18, in.top() + in.height() * 0.58);
        bolt.lineTo(in.left() + in.width() * 0.5, in.top() + in.height() * 0.58);
        bolt.lineTo(in.left() + in.width() * 0.4, in.bottom());
        bolt.lineTo(in.left() + in.width() * 0.82, in.top() + in.height() * 0.42);
        bolt.lineTo(in.left() + in.width() * 0.5, in.top() + in.height() * 0.42);
        bolt.closeSubpath();
        p.drawPath(bolt);
    } else if (name == QLatin1String("checkmark.seal")) {
        p.drawPath(sealPath(in));
        p.drawPath(checkPath(in));
    } else if (name == QLatin1String("checkmark.circle.fill")) {
        QPainterPath circle;
        circle.addEllipse(in);
        fillWithCutout(p, circle, checkPath(in), pen, color);
    } else if (name == QLatin1String("exclamationmark.triangle.fill")) {
        QPainterPath triangle;
        triangle.moveTo(in.center().x(), in.top() + in.height() * 0.04);
        triangle.lineTo(in.right(), in.bottom() - in.height() * 0.06);
        triangle.lineTo(in.left(), in.bottom() - in.height() * 0.06);
        triangle.closeSubpath();
        QPainterPathStroker round;
        round.setWidth(side * 0.08);
        round.setJoinStyle(Qt::RoundJoin);
        const QPainterPath shape = triangle.united(round.createStroke(triangle));
        QPainterPath mark;
        mark.moveTo(in.center().x(), in.top() + in.height() * 0.36);
        mark.lineTo(in.center().x(), in.top() + in.height() * 0.62);
        mark.moveTo(in.center().x(), in.top() + in.height() * 0.77);
        mark.lineTo(in.center().x(), in.top() + in.height() * 0.775);
        fillWithCutout(p, shape, mark, pen, color);
    } else if (name == QLatin1String("info.circle")) {
        p.drawEllipse(in);
        p.drawLine(QPointF(in.center().x(), in.top() + in.height() * 0.45),
                   QPointF(in.center().x(), in.top() + in.height() * 0.74));
        p.drawPoint(QPointF(in.center().x(), in.top() + in.height() * 0.28));
    } else if (name == QLatin1String("square.grid.2x2")) {
        const qreal gap = in.width() * 0.14;
        const qreal s = (in.width() - gap) / 2;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                p.drawRoundedRect(QRectF(in.left() + column * (s + gap), in.top() + row * (s + gap), s, s),
                                  side * 0.05, side * 0.05);
    } else if (name == QLatin1String("line.3.horizontal")) {
        for (const qreal at : {0.2, 0.5, 0.8})
            p.drawLine(QPointF(in.left(), in.top() + in.height() * at),
                       QPointF(in.right(), in.top() + in.height() * at));
    } else if (name == QLatin1String("menubar.rectangle")) {
        const QRectF screen(in.left(), in.top() + in.height() * 0.12, in.width(), in.height() * 0.76);
        p.drawRoundedRect(screen, side * 0.08, side * 0.08);
        const qreal bar = screen.top() + screen.height() * 0.28;
        p.drawLine(QPointF(screen.left(), bar), QPointF(screen.right(), bar));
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
