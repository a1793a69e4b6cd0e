#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QSizeF>

#include <cmath>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// The program's screen frames have their origin at the bottom left of the primary screen with
// y growing upwards; Qt's have theirs at the top left with y growing downwards. These two
// convert within Qt's units (the status button's window, which Qt alone measures).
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

// One screen as Qt has it: its geometry in Qt's units and how many of the X server's pixels one
// unit is there (QT_SCALE_FACTOR, Xft.dpi / 96, QT_SCREEN_SCALE_FACTORS).
struct ScaledScreen {
    QRect geometry;
    double scale = 1;

    // The same screen in the X server's pixels: Qt keeps each screen's top-left corner where
    // the server has it and scales only what lies beyond.
    QRect pixels() const {
        return QRect(geometry.topLeft(), QSize(static_cast<int>(std::lround(geometry.width() * scale)),
                                               static_cast<int>(std::lround(geometry.height() * scale))));
    }
};

// The desktop's pixels, as the X server and the platform's interfaces count them, and Qt's
// scaled units, as the views count them. Every figure that crosses between the two crosses
// here, converted as Qt converts its own: by the factor of the screen it lies on, from that
// screen's top-left corner.
//
// "Root" points count from the root window's top-left corner, as the X server does. "Desktop"
// figures are the platform's: from the primary screen's top-left corner, y downwards (the
// pointer), or from its bottom-left corner, y upwards (screens' and overlays' frames).
class DesktopSpace {
  public:
    // The screens with the primary one first; without any, one unscaled screen of no size.
    explicit DesktopSpace(std::vector<ScaledScreen> screens);
    // Qt's screens now.
    static DesktopSpace current();

    QRect primaryGeometry() const { return screens_.front().geometry; }
    const std::vector<ScaledScreen>& screens() const { return screens_; }

    QPointF fromRoot(QPointF root) const;
    QPointF toRoot(QPointF qt) const;

    // The pointer's place as the platform reads it, in Qt's global coordinates.
    QPointF fromDesktop(Point desktop) const;
    // A frame in the platform's bottom-left coordinates, as the Qt window frame that covers it
    // (scaled by the screen that holds its centre).
    QRect frameFromDesktop(const Rect& bottomLeft) const;
    // A size in Qt's units on the screen that holds `at` (Qt's coordinates), in desktop pixels.
    Size sizeToDesktop(QSizeF size, QPointF at) const;
    // A size in Qt's units on the screen that holds the centre of a frame in the platform's
    // bottom-left coordinates (the screen frameFromDesktop scales that frame by), in desktop pixels.
    Size sizeToDesktop(QSizeF size, const Rect& bottomLeft) const;

  private:
    // The screen that holds the point, else the nearest one.
    const ScaledScreen& screenAtRoot(QPointF root) const;
    const ScaledScreen& screenAtQt(QPointF qt) const;
    // A frame in the platform's bottom-left coordinates: its top-left corner in the root's pixels,
    // and the screen that holds its centre.
    QPointF rootTopLeft(const Rect& bottomLeft) const;
    const ScaledScreen& screenOfFrame(const Rect& bottomLeft) const;

    std::vector<ScaledScreen> screens_;
};

}  // namespace ordalux
