#include "ui/panel/StatusGlyph.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace ordalux::StatusGlyph {

namespace {
// The mark is designed on a grid of 1024 units, y up; its bounding box in grid units.
constexpr double gridMinX = 29;
constexpr double gridMinY = 299;
constexpr double gridWidth = 1041;
constexpr double gridHeight = 775;
constexpr double pointSize = 18;

QColor black(double alpha) {
    QColor colour(Qt::black);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}
}  // namespace

void drawMark(QPainter& painter, const QRectF& target) {
    const double s = std::min(target.height() / (gridHeight / 1024), target.width() / (gridWidth / 1024));
    const double ox = target.left() + (target.width() - gridWidth / 1024 * s) / 2;
    const double oy = target.top() + (target.height() - gridHeight / 1024 * s) / 2;
    auto map = [&](double u, double v) {
        return QPointF(ox + s * (u - gridMinX) / 1024, oy + s * (v - gridMinY) / 1024);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setWidthF(s * 290 / 1024);
    pen.setCapStyle(Qt::RoundCap);

    pen.setColor(black(0.45));
    painter.setPen(pen);
    painter.drawLine(map(502, 717), map(631, 444));
    pen.setColor(black(1.0));
    painter.setPen(pen);
    painter.drawLine(map(174, 717), map(303, 444));

    // A four-pointed star whose sides bend inward: each curve's controls lie on the half-axes of
    // its two end tips, 0.55 r from the centre.
    const QPointF c = map(820, 824);
    const double r = s * 250 / 1024;
    const double k = 0.55 * r;
    QPainterPath star;
    star.moveTo(c.x(), c.y() + r);
    star.cubicTo(c.x(), c.y() + k, c.x() + k, c.y(), c.x() + r, c.y());
    star.cubicTo(c.x() + k, c.y(), c.x(), c.y() - k, c.x(), c.y() - r);
    star.cubicTo(c.x(), c.y() - k, c.x() - k, c.y(), c.x() - r, c.y());
    star.cubicTo(c.x() - k, c.y(), c.x(), c.y() + k, c.x(), c.y() + r);
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(star, black(0.95));
    painter.restore();
}

QImage render(QSizeF points, double scale) {
    QImage image(static_cast<int>(std::lround(points.width() * scale)),
                 static_cast<int>(std::lround(points.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawn with y up, as the mark is designed.
    painter.translate(0, image.height());
    painter.scale(scale, -scale);
    drawMark(painter, QRectF(0, 0, points.width(), points.height()));
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

StatusImage image() {
    StatusImage result;
    result.pointSize = Size{pointSize, pointSize};
    result.isTemplate = true;
    result.accessibilityDescription = "Ordalux";
    for (double scale : {1.0, 2.0}) {
        const QImage drawn = render(QSizeF(pointSize, pointSize), scale);
        StatusImageRep rep;
        rep.pixelWidth = drawn.width();
        rep.pixelHeight = drawn.height();
        rep.scale = scale;
        rep.argb.reserve(static_cast<std::size_t>(drawn.width() * drawn.height()));
        for (int y = 0; y < drawn.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            rep.argb.insert(rep.argb.end(), line, line + drawn.width());
        }
        result.reps.push_back(std::move(rep));
    }
    return result;
}

}  // namespace ordalux::StatusGlyph
