#include "ui/onboarding/OnboardingSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace {

QPainterPath shield(const QRectF& b) {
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

void drawPlug(QPainter& p, const QRectF& in) {
    // A cable coming from the left into a connector with two pins.
    const qreal cy = in.center().y();
    const QRectF body(in.left() + in.width() * 0.38, cy - in.height() * 0.2, in.width() * 0.3,
                      in.height() * 0.4);
    p.drawRoundedRect(body, in.width() * 0.05, in.width() * 0.05);
    p.drawLine(QPointF(in.left(), cy), QPointF(body.left(), cy));
    p.drawLine(QPointF(body.right(), cy - in.height() * 0.1), QPointF(in.right(), cy - in.height() * 0.1));
    p.drawLine(QPointF(body.right(), cy + in.height() * 0.1), QPointF(in.right(), cy + in.height() * 0.1));
}

}  // namespace

void drawOnboardingSymbol(QPainter& p, const QString& name, const QRectF& box, const QColor& color,
                          qreal weight) {
    const qreal side = std::min(box.width(), box.height());
    const QRectF b(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const qreal m = side * 0.1;
    const QRectF in = b.adjusted(m, m, -m, -m);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, side * 0.08 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("arrow.right")) {
        const qreal cy = in.center().y();
        p.drawLine(QPointF(in.left(), cy), QPointF(in.right(), cy));
        p.drawLine(QPointF(in.right(), cy), QPointF(in.right() - in.width() * 0.38, cy - in.height() * 0.38));
        p.drawLine(QPointF(in.right(), cy), QPointF(in.right() - in.width() * 0.38, cy + in.height() * 0.38));
    } else if (name == QLatin1String("clock")) {
        p.drawEllipse(in);
        p.drawLine(in.center(), QPointF(in.center().x(), in.top() + in.height() * 0.22));
        p.drawLine(in.center(), QPointF(in.center().x() + in.width() * 0.22, in.center().y()));
    } else if (name == QLatin1String("cable.connector")) {
        drawPlug(p, in);
    } else if (name == QLatin1String("cable.connector.slash")) {
        drawPlug(p, in);
        p.drawLine(in.topLeft(), in.bottomRight());
    } else if (name == QLatin1String("lock.shield") || name == QLatin1String("checkmark.shield.fill")) {
        const QRectF s(in.left() + in.width() * 0.08, in.top(), in.width() * 0.84, in.height());
        const QPainterPath outline = shield(s);
        if (name == QLatin1String("checkmark.shield.fill")) {
            p.fillPath(outline, color);
            QPen mark(foregroundColor(Foreground::onAccent), pen.widthF() * 1.2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setPen(mark);
            const QPointF a(s.left() + s.width() * 0.3, s.top() + s.height() * 0.5);
            const QPointF c(s.left() + s.width() * 0.45, s.top() + s.height() * 0.65);
            const QPointF d(s.left() + s.width() * 0.72, s.top() + s.height() * 0.36);
            p.drawPolyline(QPolygonF({a, c, d}));
        } else {
            p.drawPath(outline);
            const QRectF lock(s.center().x() - s.width() * 0.18, s.top() + s.height() * 0.42,
                              s.width() * 0.36, s.height() * 0.26);
            p.setBrush(color);
            p.drawRoundedRect(lock, side * 0.03, side * 0.03);
            p.setBrush(Qt::NoBrush);
            const QRectF shackle(lock.left() + lock.width() * 0.18, lock.top() - lock.height() * 0.6,
                                 lock.width() * 0.64, lock.height() * 1.1);
            p.drawArc(shackle, 0, 180 * 16);
        }
    } else if (name == QLatin1String("hand.raised")) {
        // A palm with four raised fingers and a thumb.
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
    } else if (name == QLatin1String("macwindow.on.rectangle")) {
        const QRectF back(in.left() + in.width() * 0.3, in.top(), in.width() * 0.7, in.height() * 0.6);
        const QRectF front(in.left(), in.top() + in.height() * 0.32, in.width() * 0.72, in.height() * 0.62);
        // The back window shows only where the front one does not cover it.
        QPainterPath visible;
        visible.addRect(b.adjusted(-side, -side, side, side));
        QPainterPath covered;
        covered.addRect(front.adjusted(-pen.widthF(), -pen.widthF(), pen.widthF(), pen.widthF()));
        p.save();
        p.setClipPath(visible.subtracted(covered));
        p.drawRoundedRect(back, side * 0.06, side * 0.06);
        p.restore();
        p.drawRoundedRect(front, side * 0.06, side * 0.06);
        p.drawLine(QPointF(front.left(), front.top() + front.height() * 0.25),
                   QPointF(front.right(), front.top() + front.height() * 0.25));
    } else if (name == QLatin1String("text.bubble")) {
        QPainterPath bubble;
        const QRectF r(in.left(), in.top() + in.height() * 0.08, in.width(), in.height() * 0.66);
        bubble.addRoundedRect(r, side * 0.14, side * 0.14);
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
    } else if (name == QLatin1String("calendar")) {
        const QRectF r(in.left(), in.top() + in.height() * 0.1, in.width(), in.height() * 0.88);
        p.drawRoundedRect(r, side * 0.1, side * 0.1);
        p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.28),
                   QPointF(r.right(), r.top() + r.height() * 0.28));
        p.drawLine(QPointF(r.left() + r.width() * 0.28, in.top()),
                   QPointF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.12));
        p.drawLine(QPointF(r.right() - r.width() * 0.28, in.top()),
                   QPointF(r.right() - r.width() * 0.28, r.top() + r.height() * 0.12));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const qreal dot = side * 0.09;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QPointF(r.left() + r.width() * (0.27 + col * 0.23),
                                      r.top() + r.height() * (0.5 + row * 0.24)),
                              dot / 2, dot / 2);
    } else if (name == QLatin1String("doc.text")) {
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
    } else {
        p.restore();
        drawSymbol(p, name, box, color, weight);
        return;
    }
    p.restore();
}

}  // namespace ordalux
