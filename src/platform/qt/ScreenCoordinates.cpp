#include "platform/qt/ScreenCoordinates.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace ordalux {

namespace {

// How far a point lies outside a rectangle (0 inside), for the nearest screen.
double distanceOutside(const QRectF& area, QPointF point) {
    const double dx = std::max({area.left() - point.x(), 0.0, point.x() - area.right()});
    const double dy = std::max({area.top() - point.y(), 0.0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

const ScaledScreen& nearest(const std::vector<ScaledScreen>& screens, QPointF point,
                            const std::function<QRect(const ScaledScreen&)>& area) {
    const ScaledScreen* best = &screens.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ScaledScreen& screen : screens) {
        // Half-open: a point on the edge two screens share belongs to the one it begins.
        const QRect a = area(screen);
        if (point.x() >= a.left() && point.x() < a.left() + a.width() && point.y() >= a.top() &&
            point.y() < a.top() + a.height())
            return screen;
        if (const double d = distanceOutside(QRectF(a), point); d < bestDistance) {
            bestDistance = d;
            best = &screen;
        }
    }
    return *best;
}

// A point of the root in Qt's units, scaled by `screen` from its top-left corner.
QPointF scaledDown(const ScaledScreen& screen, QPointF root) {
    const QPointF corner = screen.geometry.topLeft();
    return (root - corner) / screen.scale + corner;
}

}  // namespace

DesktopSpace::DesktopSpace(std::vector<ScaledScreen> screens) : screens_(std::move(screens)) {
    if (screens_.empty()) screens_.push_back(ScaledScreen{});
    for (ScaledScreen& screen : screens_)
        if (!(screen.scale > 0)) screen.scale = 1;
}

DesktopSpace DesktopSpace::current() {
    std::vector<ScaledScreen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) screens.push_back(ScaledScreen{primary->geometry(), primary->devicePixelRatio()});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens.push_back(ScaledScreen{screen->geometry(), screen->devicePixelRatio()});
    return DesktopSpace(std::move(screens));
}

const ScaledScreen& DesktopSpace::screenAtRoot(QPointF root) const {
    return nearest(screens_, root, [](const ScaledScreen& s) { return s.pixels(); });
}

const ScaledScreen& DesktopSpace::screenAtQt(QPointF qt) const {
    return nearest(screens_, qt, [](const ScaledScreen& s) { return s.geometry; });
}

QPointF DesktopSpace::fromRoot(QPointF root) const { return scaledDown(screenAtRoot(root), root); }

QPointF DesktopSpace::toRoot(QPointF qt) const {
    const ScaledScreen& screen = screenAtQt(qt);
    const QPointF corner = screen.geometry.topLeft();
    return (qt - corner) * screen.scale + corner;
}

QPointF DesktopSpace::fromDesktop(Point desktop) const {
    return fromRoot(QPointF(desktop.x, desktop.y) + QPointF(primaryGeometry().topLeft()));
}

QPointF DesktopSpace::rootTopLeft(const Rect& bottomLeft) const {
    const QRect primary = screens_.front().pixels();
    return QPointF(primary.left() + bottomLeft.minX(), primary.top() + primary.height() - bottomLeft.maxY());
}

const ScaledScreen& DesktopSpace::screenOfFrame(const Rect& bottomLeft) const {
    return screenAtRoot(rootTopLeft(bottomLeft) + QPointF(bottomLeft.width() / 2, bottomLeft.height() / 2));
}

QRect DesktopSpace::frameFromDesktop(const Rect& bottomLeft) const {
    const ScaledScreen& screen = screenOfFrame(bottomLeft);
    const QPointF at = scaledDown(screen, rootTopLeft(bottomLeft));
    return QRect(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())),
                 static_cast<int>(std::lround(bottomLeft.width() / screen.scale)),
                 static_cast<int>(std::lround(bottomLeft.height() / screen.scale)));
}

Size DesktopSpace::sizeToDesktop(QSizeF size, QPointF at) const {
    const double scale = screenAtQt(at).scale;
    return Size{size.width() * scale, size.height() * scale};
}

Size DesktopSpace::sizeToDesktop(QSizeF size, const Rect& bottomLeft) const {
    const double scale = screenOfFrame(bottomLeft).scale;
    return Size{size.width() * scale, size.height() * scale};
}

}  // namespace ordalux
