#include "core/windows/SnapEngine.h"

#include <cmath>

namespace ordalux {

namespace SnapEngine {

namespace {

// std::round takes halves away from zero.
double toGrid(double value, double grid) { return grid * std::round(value / grid); }

Rect snapWithin(const Rect& r, const std::optional<Rect>& bounds, double grid, double t) {
    double x = toGrid(r.origin.x, grid);
    double y = toGrid(r.origin.y, grid);
    if (bounds) {
        const Rect& b = *bounds;
        if (std::abs(r.minX() - b.minX()) <= t) x = b.minX();
        if (std::abs(r.maxX() - b.maxX()) <= t) x = b.maxX() - r.width();
        if (std::abs(r.minY() - b.minY()) <= t) y = b.minY();
        if (std::abs(r.maxY() - b.maxY()) <= t) y = b.maxY() - r.height();
    }
    return Rect{{x, y}, r.size};
}

Rect growWithin(const Rect& r, const std::optional<Rect>& bounds, double grid, double t, Size minSize) {
    double right = toGrid(r.origin.x + r.size.width, grid);
    double bottom = toGrid(r.origin.y + r.size.height, grid);
    if (bounds) {
        if (std::abs(r.origin.x + r.size.width - bounds->maxX()) <= t) right = bounds->maxX();
        if (std::abs(r.origin.y + r.size.height - bounds->maxY()) <= t) bottom = bounds->maxY();
    }
    return Rect{r.origin,
                {std::max(right - r.origin.x, minSize.width), std::max(bottom - r.origin.y, minSize.height)}};
}

}  // namespace

Rect snap(const Rect& r, const Rect& bounds, double grid, double edgeTolerance) {
    return snapWithin(r, bounds, grid, edgeTolerance);
}

Rect snapGrowth(const Rect& r, const Rect& bounds, double grid, double edgeTolerance, Size minSize) {
    return growWithin(r, bounds, grid, edgeTolerance, minSize);
}

Rect snap(const Rect& r, const std::vector<Rect>& displays, double grid, double edgeTolerance) {
    return snapWithin(r, displayContaining(r.center(), displays), grid, edgeTolerance);
}

Rect snapGrowth(const Rect& r, const std::vector<Rect>& displays, double grid, double edgeTolerance,
                Size minSize) {
    return growWithin(r, displayContaining(r.center(), displays), grid, edgeTolerance, minSize);
}

std::optional<Rect> displayContaining(Point p, const std::vector<Rect>& displays) {
    if (displays.empty()) return std::nullopt;
    for (const Rect& d : displays)
        if (d.contains(p)) return d;
    const Rect* nearest = nullptr;
    double best = 0;
    for (const Rect& d : displays) {
        const double dx = d.midX() - p.x;
        const double dy = d.midY() - p.y;
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = &d;
            best = distance;
        }
    }
    return *nearest;
}

}  // namespace SnapEngine
}  // namespace ordalux
