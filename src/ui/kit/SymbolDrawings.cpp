// The drawings of every symbol the views show, by name, and the one entry that draws them.
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace symbol_drawings {
namespace {

// What a drawing is handed: the square it fills (centred in the box it was asked for), that
// square less a tenth all round, the pen (the ink at the stroke's width with round caps and
// joins) and the ink itself.
struct Glyph {
    QRectF b;
    QRectF in;
    qreal side;
    QPen pen;
    QColor color;
};

using Drawing = void (*)(QPainter&, const Glyph&);

// The onboarding's pictures are stroked a little finer than the glyphs of the lists and panels.
enum class Line { regular, fine };

qreal strokeRatio(Line line) { return line == Line::fine ? 0.08 : 0.085; }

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

// A shield's outline, pointed at the bottom.
QPainterPath shieldPath(const QRectF& b) {
    QPainterPath path;
    const qreal cx = b.center().x();
    path.moveTo(cx, b.top());
    path.cubicTo(cx + b.width() * 0.22, b.top() + b.height() * 0.1, b.right() - b.width() * 0.05,
                 b.top() + b.height() * 0.12, b.right(), b.top() + b.height() * 0.14);
    path.cubicTo(b.right(), b.top() + b.height() * 0.62, cx + b.width() * 0.25,
                 b.bottom() - b.height() * 0.08, cx, b.bottom());
    path.cubicTo(cx - b.width() * 0.25, b.bottom() - b.height() * 0.08, b.left(), b.top() + b.height() * 0.62,
                 b.left(), b.top() + b.height() * 0.14);
    path.cubicTo(b.left() + b.width() * 0.05, b.top() + b.height() * 0.12, cx - b.width() * 0.22,
                 b.top() + b.height() * 0.1, cx, b.top());
    path.closeSubpath();
    return path;
}

// The shield of the two shield symbols, a little narrower than the inner square.
QRectF shieldBox(const QRectF& in) {
    return QRectF(in.left() + in.width() * 0.08, in.top(), in.width() * 0.84, in.height());
}

// A cable coming from the left into a connector with two pins.
void drawPlug(QPainter& p, const QRectF& in) {
    const qreal cy = in.center().y();
    const QRectF body(in.left() + in.width() * 0.38, cy - in.height() * 0.2, in.width() * 0.3,
                      in.height() * 0.4);
    p.drawRoundedRect(body, in.width() * 0.05, in.width() * 0.05);
    p.drawLine(QPointF(in.left(), cy), QPointF(body.left(), cy));
    p.drawLine(QPointF(body.right(), cy - in.height() * 0.1), QPointF(in.right(), cy - in.height() * 0.1));
    p.drawLine(QPointF(body.right(), cy + in.height() * 0.1), QPointF(in.right(), cy + in.height() * 0.1));
}

// ---- The glyphs of lists, panels and sections.

void display(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF screen(in.left(), in.top() + in.height() * 0.08, in.width(), in.height() * 0.62);
    p.drawRoundedRect(screen, g.side * 0.08, g.side * 0.08);
    const qreal foot = in.top() + in.height() * 0.92;
    p.drawLine(QPointF(in.center().x(), screen.bottom()), QPointF(in.center().x(), foot));
    p.drawLine(QPointF(in.center().x() - in.width() * 0.2, foot),
               QPointF(in.center().x() + in.width() * 0.2, foot));
}

void xmark(QPainter& p, const Glyph& g) {
    p.drawLine(g.in.topLeft(), g.in.bottomRight());
    p.drawLine(g.in.topRight(), g.in.bottomLeft());
}

void plus(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    p.drawLine(QPointF(in.center().x(), in.top()), QPointF(in.center().x(), in.bottom()));
    p.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
}

void squareOnSquareDashed(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal s = in.width() * 0.68;
    QPen dashed = g.pen;
    dashed.setStyle(Qt::DashLine);
    dashed.setDashPattern({1.5, 1.5});
    p.setPen(dashed);
    p.drawRoundedRect(QRectF(in.left(), in.top(), s, s), g.side * 0.06, g.side * 0.06);
    p.setPen(g.pen);
    p.drawRoundedRect(QRectF(in.right() - s, in.bottom() - s, s, s), g.side * 0.06, g.side * 0.06);
}

void trayAndArrowUp(QPainter& p, const Glyph& g) {
    drawTray(p, g.in);
    drawArrow(p, g.in, true);
}

void trayAndArrowDown(QPainter& p, const Glyph& g) {
    drawTray(p, g.in);
    drawArrow(p, g.in, false);
}

void gearshape(QPainter& p, const Glyph& g) { drawGear(p, g.in, g.pen); }

// Two screens, the second behind and above the first.
void display2(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal side = g.side;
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
}

void keyboard(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF body(in.left(), in.top() + in.height() * 0.2, in.width(), in.height() * 0.6);
    p.drawRoundedRect(body, g.side * 0.07, g.side * 0.07);
    QPen dots = g.pen;
    dots.setWidthF(g.pen.widthF() * 1.1);
    p.setPen(dots);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawPoint(QPointF(body.left() + body.width() * (0.16 + col * 0.17),
                                body.top() + body.height() * (0.3 + row * 0.22)));
    p.drawLine(QPointF(body.left() + body.width() * 0.3, body.top() + body.height() * 0.76),
               QPointF(body.right() - body.width() * 0.3, body.top() + body.height() * 0.76));
}

// Three flat squares seen from above, stacked.
void square3Layers3d(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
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
}

void bolt(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    QPainterPath bolt;
    bolt.moveTo(in.left() + in.width() * 0.6, in.top());
    bolt.lineTo(in.left() + in.width() * 0.18, in.top() + in.height() * 0.58);
    bolt.lineTo(in.left() + in.width() * 0.5, in.top() + in.height() * 0.58);
    bolt.lineTo(in.left() + in.width() * 0.4, in.bottom());
    bolt.lineTo(in.left() + in.width() * 0.82, in.top() + in.height() * 0.42);
    bolt.lineTo(in.left() + in.width() * 0.5, in.top() + in.height() * 0.42);
    bolt.closeSubpath();
    p.drawPath(bolt);
}

void checkmarkSeal(QPainter& p, const Glyph& g) {
    p.drawPath(sealPath(g.in));
    p.drawPath(checkPath(g.in));
}

void checkmarkCircleFill(QPainter& p, const Glyph& g) {
    QPainterPath circle;
    circle.addEllipse(g.in);
    fillWithCutout(p, circle, checkPath(g.in), g.pen, g.color);
}

void exclamationmarkTriangleFill(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    QPainterPath triangle;
    triangle.moveTo(in.center().x(), in.top() + in.height() * 0.04);
    triangle.lineTo(in.right(), in.bottom() - in.height() * 0.06);
    triangle.lineTo(in.left(), in.bottom() - in.height() * 0.06);
    triangle.closeSubpath();
    QPainterPathStroker round;
    round.setWidth(g.side * 0.08);
    round.setJoinStyle(Qt::RoundJoin);
    const QPainterPath shape = triangle.united(round.createStroke(triangle));
    QPainterPath mark;
    mark.moveTo(in.center().x(), in.top() + in.height() * 0.36);
    mark.lineTo(in.center().x(), in.top() + in.height() * 0.62);
    mark.moveTo(in.center().x(), in.top() + in.height() * 0.77);
    mark.lineTo(in.center().x(), in.top() + in.height() * 0.775);
    fillWithCutout(p, shape, mark, g.pen, g.color);
}

void infoCircle(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    p.drawEllipse(in);
    p.drawLine(QPointF(in.center().x(), in.top() + in.height() * 0.45),
               QPointF(in.center().x(), in.top() + in.height() * 0.74));
    p.drawPoint(QPointF(in.center().x(), in.top() + in.height() * 0.28));
}

void squareGrid2x2(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal gap = in.width() * 0.14;
    const qreal s = (in.width() - gap) / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRoundedRect(QRectF(in.left() + column * (s + gap), in.top() + row * (s + gap), s, s),
                              g.side * 0.05, g.side * 0.05);
}

void line3Horizontal(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    for (const qreal at : {0.2, 0.5, 0.8})
        p.drawLine(QPointF(in.left(), in.top() + in.height() * at),
                   QPointF(in.right(), in.top() + in.height() * at));
}

void menubarRectangle(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF screen(in.left(), in.top() + in.height() * 0.12, in.width(), in.height() * 0.76);
    p.drawRoundedRect(screen, g.side * 0.08, g.side * 0.08);
    const qreal bar = screen.top() + screen.height() * 0.28;
    p.drawLine(QPointF(screen.left(), bar), QPointF(screen.right(), bar));
}

// ---- The presets' symbols: small filled or stroked pictures at the size of a glyph.

void videoFill(QPainter& p, const Glyph& g) { drawVideo(p, g.in, g.color, false, g.pen); }

void videoBadgePlus(QPainter& p, const Glyph& g) { drawVideo(p, g.in, g.color, true, g.pen); }

// A crescent: a disc with a smaller disc taken away at its upper right.
void moonFill(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    QPainterPath disc;
    disc.addEllipse(
        in.adjusted(in.width() * 0.05, in.height() * 0.05, -in.width() * 0.05, -in.height() * 0.05));
    QPainterPath bite;
    const qreal r = in.width() * 0.36;
    bite.addEllipse(QPointF(in.left() + in.width() * 0.7, in.top() + in.height() * 0.3), r, r);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g.color);
    p.drawPath(disc.subtracted(bite));
    p.restore();
}

void chevronSlashChevron(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal cy = in.center().y();
    const qreal h = in.height() * 0.28;
    p.drawPolyline(QPolygonF{QPointF(in.left() + in.width() * 0.26, cy - h), QPointF(in.left(), cy),
                             QPointF(in.left() + in.width() * 0.26, cy + h)});
    p.drawPolyline(QPolygonF{QPointF(in.right() - in.width() * 0.26, cy - h), QPointF(in.right(), cy),
                             QPointF(in.right() - in.width() * 0.26, cy + h)});
    p.drawLine(QPointF(in.center().x() + in.width() * 0.1, cy - h * 1.3),
               QPointF(in.center().x() - in.width() * 0.1, cy + h * 1.3));
}

void rectangleOnRectangle(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF back(in.left() + in.width() * 0.22, in.top() + in.height() * 0.12, in.width() * 0.78,
                      in.height() * 0.58);
    const QRectF front = back.translated(-in.width() * 0.22, in.height() * 0.22);
    p.drawRoundedRect(front, g.side * 0.06, g.side * 0.06);
    p.drawPolyline(QPolygonF{QPointF(back.left(), front.top()), back.topLeft(), back.topRight(),
                             back.bottomRight(), QPointF(front.right(), back.bottom())});
}

void rectangleSplit2x1(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF frame(in.left(), in.top() + in.height() * 0.15, in.width(), in.height() * 0.7);
    p.drawRoundedRect(frame, g.side * 0.08, g.side * 0.08);
    p.drawLine(QPointF(frame.center().x(), frame.top()), QPointF(frame.center().x(), frame.bottom()));
}

// An in-tray holding papers.
void trayFullFill(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    QPainterPath tray;
    const QRectF box(in.left(), in.top() + in.height() * 0.45, in.width(), in.height() * 0.5);
    tray.addRoundedRect(box, in.width() * 0.08, in.width() * 0.08);
    QPainterPath slot;
    slot.moveTo(box.left() + box.width() * 0.3, box.top() + box.height() * 0.35);
    slot.lineTo(box.right() - box.width() * 0.3, box.top() + box.height() * 0.35);
    fillWithCutout(p, tray, slot, g.pen, g.color);
    for (const qreal at : {0.1, 0.26})
        p.drawLine(QPointF(in.left() + in.width() * 0.18, in.top() + in.height() * at),
                   QPointF(in.right() - in.width() * 0.18, in.top() + in.height() * at));
}

void gaugeWithNeedle(QPainter& p, const Glyph& g) { drawGauge(p, g.in, g.color, false, g.pen); }

void gaugeWithNeedleFill(QPainter& p, const Glyph& g) { drawGauge(p, g.in, g.color, true, g.pen); }

// A game controller: a wide rounded body with two grips, a cross and two buttons cut out.
void gamecontrollerFill(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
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
    fillWithCutout(p, body.simplified(), marks, g.pen, g.color);
}

// ---- The onboarding's pictures.

void arrowRight(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal cy = in.center().y();
    p.drawLine(QPointF(in.left(), cy), QPointF(in.right(), cy));
    p.drawLine(QPointF(in.right(), cy), QPointF(in.right() - in.width() * 0.38, cy - in.height() * 0.38));
    p.drawLine(QPointF(in.right(), cy), QPointF(in.right() - in.width() * 0.38, cy + in.height() * 0.38));
}

void clock(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    p.drawEllipse(in);
    p.drawLine(in.center(), QPointF(in.center().x(), in.top() + in.height() * 0.22));
    p.drawLine(in.center(), QPointF(in.center().x() + in.width() * 0.22, in.center().y()));
}

void cableConnector(QPainter& p, const Glyph& g) { drawPlug(p, g.in); }

void cableConnectorSlash(QPainter& p, const Glyph& g) {
    drawPlug(p, g.in);
    p.drawLine(g.in.topLeft(), g.in.bottomRight());
}

void lockShield(QPainter& p, const Glyph& g) {
    const QRectF s = shieldBox(g.in);
    p.drawPath(shieldPath(s));
    const QRectF lock(s.center().x() - s.width() * 0.18, s.top() + s.height() * 0.42, s.width() * 0.36,
                      s.height() * 0.26);
    p.setBrush(g.color);
    p.drawRoundedRect(lock, g.side * 0.03, g.side * 0.03);
    p.setBrush(Qt::NoBrush);
    const QRectF shackle(lock.left() + lock.width() * 0.18, lock.top() - lock.height() * 0.6,
                         lock.width() * 0.64, lock.height() * 1.1);
    p.drawArc(shackle, 0, 180 * 16);
}

// The check is drawn over the filled shield in the colour of text on the accent.
void checkmarkShieldFill(QPainter& p, const Glyph& g) {
    const QRectF s = shieldBox(g.in);
    p.fillPath(shieldPath(s), g.color);
    QPen mark(foregroundColor(Foreground::onAccent), g.pen.widthF() * 1.2, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(mark);
    const QPointF a(s.left() + s.width() * 0.3, s.top() + s.height() * 0.5);
    const QPointF c(s.left() + s.width() * 0.45, s.top() + s.height() * 0.65);
    const QPointF d(s.left() + s.width() * 0.72, s.top() + s.height() * 0.36);
    p.drawPolyline(QPolygonF({a, c, d}));
}

// A palm with four raised fingers and a thumb.
void handRaised(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal w = in.width();
    const qreal palmTop = in.top() + in.height() * 0.45;
    for (int i = 0; i < 4; ++i) {
        const qreal x = in.left() + w * (0.3 + i * 0.16);
        const qreal top = in.top() + in.height() * (i == 1 || i == 2 ? 0.02 : 0.1);
        p.drawLine(QPointF(x, top), QPointF(x, palmTop));
    }
    QPainterPath palm;
    palm.moveTo(in.left() + w * 0.3, palmTop);
    palm.lineTo(in.left() + w * 0.3, in.top() + in.height() * 0.78);
    palm.quadTo(in.left() + w * 0.5, in.bottom(), in.left() + w * 0.78, in.top() + in.height() * 0.82);
    palm.lineTo(in.left() + w * 0.78, palmTop);
    p.drawPath(palm);
    p.drawLine(QPointF(in.left() + w * 0.3, in.top() + in.height() * 0.7),
               QPointF(in.left() + w * 0.08, in.top() + in.height() * 0.5));
}

void macwindowOnRectangle(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const qreal side = g.side;
    const QRectF back(in.left() + in.width() * 0.3, in.top(), in.width() * 0.7, in.height() * 0.6);
    const QRectF front(in.left(), in.top() + in.height() * 0.32, in.width() * 0.72, in.height() * 0.62);
    // The back window shows only where the front one does not cover it.
    QPainterPath visible;
    visible.addRect(g.b.adjusted(-side, -side, side, side));
    QPainterPath covered;
    const qreal width = g.pen.widthF();
    covered.addRect(front.adjusted(-width, -width, width, width));
    p.save();
    p.setClipPath(visible.subtracted(covered));
    p.drawRoundedRect(back, side * 0.06, side * 0.06);
    p.restore();
    p.drawRoundedRect(front, side * 0.06, side * 0.06);
    p.drawLine(QPointF(front.left(), front.top() + front.height() * 0.25),
               QPointF(front.right(), front.top() + front.height() * 0.25));
}

void textBubble(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    QPainterPath bubble;
    const QRectF r(in.left(), in.top() + in.height() * 0.08, in.width(), in.height() * 0.66);
    bubble.addRoundedRect(r, g.side * 0.14, g.side * 0.14);
    p.drawPath(bubble);
    p.drawLine(QPointF(r.left() + r.width() * 0.25, r.bottom()),
               QPointF(r.left() + r.width() * 0.16, in.bottom()));
    p.drawLine(QPointF(r.left() + r.width() * 0.16, in.bottom()),
               QPointF(r.left() + r.width() * 0.45, r.bottom()));
    for (int i = 0; i < 2; ++i) {
        const qreal y = r.top() + r.height() * (0.36 + i * 0.3);
        p.drawLine(QPointF(r.left() + r.width() * 0.22, y),
                   QPointF(r.right() - r.width() * (0.22 + i * 0.2), y));
    }
}

void calendar(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF r(in.left(), in.top() + in.height() * 0.1, in.width(), in.height() * 0.88);
    p.drawRoundedRect(r, g.side * 0.1, g.side * 0.1);
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.28),
               QPointF(r.right(), r.top() + r.height() * 0.28));
    p.drawLine(QPointF(r.left() + r.width() * 0.28, in.top()),
               QPointF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.12));
    p.drawLine(QPointF(r.right() - r.width() * 0.28, in.top()),
               QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(g.color);
    const qreal dot = g.side * 0.09;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(r.left() + r.width() * (0.27 + col * 0.23),
                                  r.top() + r.height() * (0.5 + row * 0.24)),
                          dot / 2, dot / 2);
}

void docText(QPainter& p, const Glyph& g) {
    const QRectF& in = g.in;
    const QRectF r(in.left() + in.width() * 0.12, in.top(), in.width() * 0.76, in.height());
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - r.width() * 0.3, r.top());
    page.lineTo(r.right(), r.top() + r.width() * 0.3);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.drawPath(page);
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * (0.45 + i * 0.17);
        p.drawLine(QPointF(r.left() + r.width() * 0.22, y), QPointF(r.right() - r.width() * 0.22, y));
    }
}

struct Entry {
    const char* name;
    Line line;
    Drawing draw;
};

constexpr std::array<Entry, 39> library{{
    {"display", Line::regular, display},
    {"xmark", Line::regular, xmark},
    {"square.on.square.dashed", Line::regular, squareOnSquareDashed},
    {"plus", Line::regular, plus},
    {"tray.and.arrow.up", Line::regular, trayAndArrowUp},
    {"tray.and.arrow.down", Line::regular, trayAndArrowDown},
    {"gearshape", Line::regular, gearshape},
    {"display.2", Line::regular, display2},
    {"keyboard", Line::regular, keyboard},
    {"square.3.layers.3d", Line::regular, square3Layers3d},
    {"bolt", Line::regular, bolt},
    {"checkmark.seal", Line::regular, checkmarkSeal},
    {"checkmark.circle.fill", Line::regular, checkmarkCircleFill},
    {"exclamationmark.triangle.fill", Line::regular, exclamationmarkTriangleFill},
    {"info.circle", Line::regular, infoCircle},
    {"square.grid.2x2", Line::regular, squareGrid2x2},
    {"line.3.horizontal", Line::regular, line3Horizontal},
    {"menubar.rectangle", Line::regular, menubarRectangle},
    {"video.fill", Line::regular, videoFill},
    {"video.badge.plus", Line::regular, videoBadgePlus},
    {"moon.fill", Line::regular, moonFill},
    {"chevron.left.forwardslash.chevron.right", Line::regular, chevronSlashChevron},
    {"rectangle.on.rectangle", Line::regular, rectangleOnRectangle},
    {"rectangle.split.2x1", Line::regular, rectangleSplit2x1},
    {"tray.full.fill", Line::regular, trayFullFill},
    {"gauge.with.needle", Line::regular, gaugeWithNeedle},
    {"gauge.with.needle.fill", Line::regular, gaugeWithNeedleFill},
    {"gamecontroller.fill", Line::regular, gamecontrollerFill},
    {"arrow.right", Line::fine, arrowRight},
    {"clock", Line::fine, clock},
    {"cable.connector", Line::fine, cableConnector},
    {"cable.connector.slash", Line::fine, cableConnectorSlash},
    {"lock.shield", Line::fine, lockShield},
    {"checkmark.shield.fill", Line::fine, checkmarkShieldFill},
    {"hand.raised", Line::fine, handRaised},
    {"macwindow.on.rectangle", Line::fine, macwindowOnRectangle},
    {"text.bubble", Line::fine, textBubble},
    {"calendar", Line::fine, calendar},
    {"doc.text", Line::fine, docText},
}};

const Entry* entryNamed(const QString& name) {
    const auto found = std::find_if(library.begin(), library.end(),
                                    [&](const Entry& entry) { return name == QLatin1String(entry.name); });
    return found == library.end() ? nullptr : &*found;
}

}  // namespace
}  // namespace symbol_drawings

bool isKnownSymbol(const QString& name) { return symbol_drawings::entryNamed(name) != nullptr; }

void drawSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color, qreal weight) {
    using namespace symbol_drawings;
    const Entry* entry = entryNamed(name);
    if (!entry) return;
    const qreal side = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const qreal m = side * 0.1;
    const Glyph glyph{
        .b = b,
        .in = b.adjusted(m, m, -m, -m),
        .side = side,
        .pen = QPen(color, std::max(1.0, side * strokeRatio(entry->line) * weight), Qt::SolidLine,
                    Qt::RoundCap, Qt::RoundJoin),
        .color = color,
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(glyph.pen);
    p.setBrush(Qt::NoBrush);
    entry->draw(p, glyph);
    p.restore();
}

}  // namespace ordalux
