#include "platform/qt/ScreenWorkAreas.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/qt/ScreenCoordinates.h"

namespace ordalux {

namespace {

// The same rectangle but for the rounding of a scaled screen's edges.
bool nearlyEqual(const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

}  // namespace

ScreenWorkAreas& ScreenWorkAreas::shared() {
    static ScreenWorkAreas areas;
    return areas;
}

ScreenWorkAreas::ScreenWorkAreas() {
    auto* app = qobject_cast<QGuiApplication*>(QGuiApplication::instance());
    if (!app) return;
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        Q_EMIT changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, [this] { Q_EMIT changed(); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { Q_EMIT changed(); });
}

void ScreenWorkAreas::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { Q_EMIT changed(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { Q_EMIT changed(); });
}

void ScreenWorkAreas::setX11Source(Source source) {
    source_ = std::move(source);
    screens_.reset();
    Q_EMIT changed();
}

void ScreenWorkAreas::sourceChanged() {
    screens_.reset();
    Q_EMIT changed();
}

const std::vector<ScreenInfo>& ScreenWorkAreas::platformScreens() {
    if (!screens_) screens_ = source_ ? source_() : std::vector<ScreenInfo>{};
    return *screens_;
}

QRect ScreenWorkAreas::of(const QScreen& screen) {
    const QRect own = screen.availableGeometry();
    if (!source_ || QGuiApplication::platformName() != QLatin1String("xcb")) return own;
    // The platform's screen that is this one: its frame where Qt has the screen.
    const DesktopSpace space = DesktopSpace::current();
    for (const ScreenInfo& info : platformScreens()) {
        if (!nearlyEqual(space.frameFromDesktop(info.frame), screen.geometry())) continue;
        const QRect work = space.frameFromDesktop(info.visibleFrame).intersected(screen.geometry());
        return work.isEmpty() ? own : work;
    }
    // A monitor Qt knows before the platform has read it again.
    return own;
}

QRect ScreenWorkAreas::room(const QScreen& screen) {
    QRect area = of(screen);
    // At a fractional scale the work area's edges fall between the program's units, and its
    // rounding may reach a pixel into a panel: one unit less on every side.
    if (const qreal ratio = screen.devicePixelRatio(); ratio != std::floor(ratio)) area.adjust(1, 1, -1, -1);
    return area;
}

}  // namespace ordalux
