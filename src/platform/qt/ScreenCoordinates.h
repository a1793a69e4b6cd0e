#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QScreen>

#include <cmath>

#include "core/base/Geometry.h"

namespace ordalux {

// The program's screen frames have their origin at the bottom left of the primary screen with
// y growing upwards; Qt's have theirs at the top left with y growing downwards.
namespace ScreenCoordinates {

// The primary screen's geometry in Qt's coordinates (an empty rectangle without a screen).
inline QRect primaryGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect{};
}

inline QRect toQt(const Rect& frame, const QRect& primary) {
    const double top = primary.top() + primary.height() - frame.maxY();
    return QRect(static_cast<int>(std::lround(primary.left() + frame.minX())),
                 static_cast<int>(std::lround(top)), static_cast<int>(std::lround(frame.width())),
                 static_cast<int>(std::lround(frame.height())));
}

inline Rect fromQt(const QRectF& frame, const QRect& primary) {
    const double bottom = primary.top() + primary.height() - (frame.top() + frame.height());
    return Rect::make(frame.left() - primary.left(), bottom, frame.width(), frame.height());
}

}  // namespace ScreenCoordinates
}  // namespace ordalux
