#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace ordalux {

// The onboarding's own symbols, drawn as strokes and fills in one colour inside `box`:
// "hand.raised", "macwindow.on.rectangle", "arrow.right", "clock", "cable.connector",
// "cable.connector.slash", "lock.shield", "checkmark.shield.fill", "text.bubble", "calendar",
// "doc.text". Other names go to the kit's symbols.
void drawOnboardingSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
                          qreal weight = 1.0);

}  // namespace ordalux
