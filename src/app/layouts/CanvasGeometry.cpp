#include "app/layouts/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace ordalux {

std::optional<CanvasMapping> CanvasMapping::fit(const std::optional<Rect>& unionRect, Size canvas,
                                                double margin) {
    if (!unionRect || !unionRect->isFinite() || !(unionRect->width() > 0) || !canvas.isFinite())
        return std::nullopt;
    const Rect u = unionRect->standardized();
    const double byHeight = u.height() > 0 ? canvas.height / u.height() : canvas.width / u.width();
    const double s = std::min(byHeight, canvas.width / u.width()) * margin;
    if (!std::isfinite(s) || !(s > 0)) return std::nullopt;
    return CanvasMapping{u, s, (canvas.width - u.width() * s) / 2, (canvas.height - u.height() * s) / 2};
}

Rect CanvasMapping::toCanvas(const Rect& r) const {
    return Rect::make(offsetX + scale * (r.minX() - unionRect.minX()),
                      offsetY + scale * (r.minY() - unionRect.minY()), scale * r.width(), scale * r.height());
}

Size CanvasMapping::toScene(Size t) const { return Size{t.width / scale, t.height / scale}; }

std::optional<Rect> unionOfFrames(const std::vector<Rect>& frames) {
    std::optional<Rect> u;
    for (const Rect& raw : frames) {
        const Rect f = raw.standardized();
        if (!u) {
            u = f;
            continue;
        }
        const double x0 = std::min(u->minX(), f.minX()), y0 = std::min(u->minY(), f.minY());
        const double x1 = std::max(u->maxX(), f.maxX()), y1 = std::max(u->maxY(), f.maxY());
        u = Rect::make(x0, y0, x1 - x0, y1 - y0);
    }
    return u;
}

namespace WindowBoxGeometry {

Rect frame(const Rect& mapped) {
    const double w = std::max(mapped.width(), minimumDrawn.width);
    const double h = std::max(mapped.height(), minimumDrawn.height);
    return Rect::make(mapped.midX() - w / 2, mapped.midY() - h / 2, w, h);
}

Rect handle(const Rect& boxFrame) {
    return Rect::make(boxFrame.width() - handleArea, boxFrame.height() - handleArea, handleArea, handleArea);
}

Rect handleMark(const Rect& boxFrame) {
    return Rect::make(boxFrame.width() - handleSquare, boxFrame.height() - handleSquare, handleSquare,
                      handleSquare);
}

}  // namespace WindowBoxGeometry

void DragTracker::press(Point p) {
    pressed_ = p;
    began_ = false;
}

std::optional<DragTracker::Report> DragTracker::moveTo(Point p) {
    if (!pressed_) return std::nullopt;
    const Size t{p.x - pressed_->x, p.y - pressed_->y};
    if (!began_ && std::hypot(t.width, t.height) < 1) return std::nullopt;
    const DragPhase phase = began_ ? DragPhase::changed : DragPhase::began;
    began_ = true;
    return Report{phase, t};
}

std::optional<DragTracker::Report> DragTracker::release(Point p) {
    if (!pressed_) return std::nullopt;
    const Size t{p.x - pressed_->x, p.y - pressed_->y};
    const bool began = began_;
    pressed_.reset();
    began_ = false;
    if (!began) return std::nullopt;
    return Report{DragPhase::ended, t};
}

}  // namespace ordalux
