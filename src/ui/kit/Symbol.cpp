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

constexpr std::array<const char*, 28> knownSymbols{"display",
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
                                                   "menubar.rectangle",
                                                   "video.fill",
                                                   "video.badge.plus",
                                                   "moon.fill",
                                                   "chevron.left.forwardslash.chevron.right",
                                                   "rectangle.on.rectangle",
                                                   "rectangle.split.2x1",
                                                   "tray.full.fill",
                                                   "gauge.with.needle",
                                                   "gauge.with.needle.fill",
                                                   "gamecontroller.fill"};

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

// The presets' symbols: small filled or stroked pictures at the size of a glyph.

// A camera: a rounded body and a lens wedge to its right.
void drawVideo(QPainter& p, const QRectF& in, const QColor& color, bool badge, const QPen& pen) {
    const QRectF body(in.left(), in.top() + in.height() * 0.25, in.width() * 0.66, in.height() * 0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, in.width() * 0.1, in.width() * 0.1);
    QPolygonF lens;
    lens << QPointF(body.right() + in.width() * 0.04, body.center().y() - body.height() * 0.12)
         << QPointF(in.right(), body.top()) << QPointF(in.right(), body.bottom())
         << QPointF(body.right() + in.width() * 0.04, body.center().y() + body.height() * 0.12);
    shape.addPolygon(lens);
    if (!badge) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(shape.simplified());
        p.restore();
        return;
    }
    // The plus is cut out of the body.
    QPainterPath plus;
    const QPointF c = body.center();
    const qreal arm = body.height() * 0.28;
    plus.moveTo(c.x() - arm, c.y());
    plus.lineTo(c.x() + arm, c.y());
    plus.moveTo(c.x(), c.y() - arm);
    plus.lineTo(c.x(), c.y() + arm);
    fillWithCutout(p, shape.simplified(), plus, pen, color);
}

// A crescent: a disc with a smaller disc taken away at its upper right.
void drawMoon(QPainter& p, const QRectF& in, const QColor& color) {
    QPainterPath disc;
    disc.addEllipse(
        in.adjusted(in.width() * 0.05, in.height() * 0.05, -in.width() * 0.05, -in.height() * 0.05));
    QPainterPath bite;
    const qreal r = in.width() * 0.36;
    bite.addEllipse(QPointF(in.left() + in.width() * 0.7, in.top() + in.height() * 0.3), r, r);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(disc.subtracted(bite));
    p.restore();
}

// A gauge: an open arc with a needle from its centre, filled below the arc when asked.
void drawGauge(QPainter& p, const QRectF& in, const QColor& color, bool filled, const QPen& pen) {
    const QRectF dial = in.adjusted(0, in.height() * 0.08, 0, in.height() * 0.08);
    const QPointF c = dial.center();
    if (filled) {
        QPainterPath face;
        face.moveTo(c);
        face.arcTo(dial, -30, 240);
        face.closeSubpath();
        QPainterPath needle;
        needle.moveTo(c);
        needle.lineTo(c.x() + dial.width() * 0.3, c.y() - dial.height() * 0.22);
        fillWithCutout(p, face, needle, pen, color);
        return;
    }
    p.drawArc(dial, -30 * 16, 240 * 16);
    p.drawLine(c, QPointF(c.x() + dial.width() * 0.3, c.y() - dial.height() * 0.22));
    p.drawPoint(c);
}

// A game controller: a wide rounded body with two grips, a cross and two buttons cut out.
void drawController(QPainter& p, const QRectF& in, const QColor& color, const QPen& pen) {
    QPainterPath body;
    const QRectF top(in.left(), in.top() + in.height() * 0.25, in.width(), in.height() * 0.42);
    body.addRoundedRect(top, top.height() * 0.45, top.height() * 0.45);
    const qreal grip = in.width() * 0.3;
    body.addEllipse(QRectF(in.left(), top.center().y(), grip, in.height() * 0.42));
    body.addEllipse(QRectF(in.right() - grip, top.center().y(), grip, in.height() * 0.42));
    QPainterPath marks;
    const QPointF cross(in.left() + in.width() * 0.27, top.center().y());
    const qreal arm = in.width() * 0.09;
    marks.moveTo(cross.x() - arm, cross.y());
    marks.lineTo(cross.x() + arm, cross.y());
    marks.moveTo(cross.x(), cross.y() - arm);
    marks.lineTo(cross.x(), cross.y() + arm);
    for (const qreal dx : {0.66, 0.78}) {
        const QPointF dot(in.left() + in.width() * dx,
                          top.center().y() + (dx < 0.7 ? arm * 0.5 : -arm * 0.5));
        marks.moveTo(dot);
        marks.lineTo(dot + QPointF(0.01, 0));
    }
    fillWithCutout(p, body.simplified(), marks, pen, color);
}

// An in-tray holding papers.
void drawTrayFull(QPainter& p, const QRectF& in, const QColor& color, const QPen& pen) {
    QPainterPath tray;
    const QRectF box(in.left(), in.top() + in.height() * 0.45, in.width(), in.height() * 0.5);
    tray.addRoundedRect(box, in.width() * 0.08, in.width() * 0.08);
    QPainterPath slot;
    slot.moveTo(box.left() + box.width() * 0.3, box.top() + box.height() * 0.35);
    slot.lineTo(box.right() - box.width() * 0.3, box.top() + box.height() * 0.35);
    fillWithCutout(p, tray, slot, pen, color);
    for (const qreal at : {0.1, 0.26})
        p.drawLine(QPointF(in.left() + in.width() * 0.18, in.top() + in.height() * at),
                   QPointF(in.right() - in.width() * 0.18, in.top() + in.height() * at));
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
    } else if (name == QLatin1String("video.fill") || name == QLatin1String("video.badge.plus")) {
        drawVideo(p, in, color, name == QLatin1String("video.badge.plus"), pen);
    } else if (name == QLatin1String("moon.fill")) {
        drawMoon(p, in, color);
    } else if (name == QLatin1String("chevron.left.forwardslash.chevron.right")) {
        const qreal cy = in.center().y();
        const qreal h = in.height() * 0.28;
        p.drawPolyline(QPolygonF{QPointF(in.left() + in.width() * 0.26, cy - h), QPointF(in.left(), cy),
                                 QPointF(in.left() + in.width() * 0.26, cy + h)});
        p.drawPolyline(QPolygonF{QPointF(in.right() - in.width() * 0.26, cy - h), QPointF(in.right(), cy),
                                 QPointF(in.right() - in.width() * 0.26, cy + h)});
        p.drawLine(QPointF(in.center().x() + in.width() * 0.1, cy - h * 1.3),
                   QPointF(in.center().x() - in.width() * 0.1, cy + h * 1.3));
    } else if (name == QLatin1String("rectangle.on.rectangle")) {
        const QRectF back(in.left() + in.width() * 0.22, in.top() + in.height() * 0.12, in.width() * 0.78,
                          in.height() * 0.58);
        const QRectF front = back.translated(-in.width() * 0.22, in.height() * 0.22);
        p.drawRoundedRect(front, side * 0.06, side * 0.06);
        p.drawPolyline(QPolygonF{QPointF(back.left(), front.top()), back.topLeft(), back.topRight(),
                                 back.bottomRight(), QPointF(front.right(), back.bottom())});
    } else if (name == QLatin1String("rectangle.split.2x1")) {
        const QRectF frame(in.left(), in.top() + in.height() * 0.15, in.width(), in.height() * 0.7);
        p.drawRoundedRect(frame, side * 0.08, side * 0.08);
        p.drawLine(QPointF(frame.center().x(), frame.top()), QPointF(frame.center().x(), frame.bottom()));
    } else if (name == QLatin1String("tray.full.fill")) {
        drawTrayFull(p, in, color, pen);
    } else if (name == QLatin1String("gauge.with.needle") ||
               name == QLatin1String("gauge.with.needle.fill")) {
        drawGauge(p, in, color, name == QLatin1String("gauge.with.needle.fill"), pen);
    } else if (name == QLatin1String("gamecontroller.fill")) {
        drawController(p, in, color, pen);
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
