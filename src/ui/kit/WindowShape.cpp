#include "ui/kit/WindowShape.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <vector>

namespace ordalux::WindowShape {

namespace {

std::function<bool()>& source() {
    static std::function<bool()> s;
    return s;
}

struct Follower {
    QPointer<QWidget> window;
    std::function<void()> reshape;
};

std::vector<Follower>& followers() {
    static std::vector<Follower> f;
    return f;
}

}  // namespace

void setCompositingSource(std::function<bool()> s) { source() = std::move(s); }

bool compositing() { return !source() || source()(); }

void setX11CompositingSource(std::function<bool()> s) {
    if (!s) {
        source() = nullptr;
        return;
    }
    // Only windows on the X server can lack a compositor (Wayland always composites, the
    // offscreen platform paints into images).
    source() = [s = std::move(s)] { return QGuiApplication::platformName() != QLatin1String("xcb") || s(); };
}

namespace {

QRegion roundedRegion(const QRect& outline, int radius) {
    // Whole pixels only: a shape has no partial coverage.
    QPainterPath path;
    path.addRoundedRect(QRectF(outline), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

void shape(QWidget* window, const QRect& outline, int radius) {
    if (compositing()) {
        window->clearMask();
        return;
    }
    window->setMask(roundedRegion(outline, radius));
}

void shapeToDrawing(QWidget* window, const QRect& outline, int radius) {
    const QRegion region = compositing() ? roundedRegion(outline.adjusted(-1, -1, 1, 1), radius + 1)
                                         : roundedRegion(outline, radius);
    if (window->mask() != region) window->setMask(region);
}

void follow(QWidget* window, std::function<void()> reshape) {
    reshape();
    // Windows come and go for as long as the program runs (a countdown card per trigger, the
    // display labels), while the compositor rarely changes: the gone ones are dropped here too.
    auto& all = followers();
    std::erase_if(all, [](const Follower& f) { return f.window.isNull(); });
    all.push_back(Follower{window, std::move(reshape)});
}

std::size_t followerCount() { return followers().size(); }

void compositingChanged() {
    auto& all = followers();
    std::erase_if(all, [](const Follower& f) { return f.window.isNull(); });
    // Copied: a reshape may make another window.
    const std::vector<Follower> now = all;
    for (const Follower& f : now)
        if (f.window) f.reshape();
}

}  // namespace ordalux::WindowShape
