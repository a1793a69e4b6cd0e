#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "platform/StatusBar.h"

class QPainter;

namespace ordalux {

// The program's mark as the status item shows it: two slanted strokes and a four-pointed star,
// black with alpha (a template image: the menu bar renders it from its alpha alone).
namespace StatusGlyph {

// The 18 by 18 point menu-bar image, at 1 and 2 pixels per point, described "Ordalux".
StatusImage image();
// The mark drawn into an image of `points` at `scale` pixels per point, transparent elsewhere.
QImage render(QSizeF points, double scale);
// Draws the mark centred in `target`, scaled by the smaller ratio. `target` is in the painter's
// coordinates with y growing upwards (the caller flips a top-down painter).
void drawMark(QPainter& painter, const QRectF& target);

}  // namespace StatusGlyph
}  // namespace ordalux
