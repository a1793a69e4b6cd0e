#include "core/spaces/OffSpaceFullScreen.h"

#include <cmath>

namespace ordalux::OffSpaceFullScreen {

namespace {

// Edges of the standardised rectangle, computed so that an undefined number stays
// undefined and every comparison with it fails.
struct Edges {
    double minX, minY, width, maxY;
};

Edges edges(const Rect& r) {
    const double width = std::abs(r.size.width);
    const double height = std::abs(r.size.height);
    const double minX = r.size.width < 0 ? r.origin.x + r.size.width : r.origin.x;
    const double minY = r.size.height < 0 ? r.origin.y + r.size.height : r.origin.y;
    return {minX, minY, width, minY + height};
}

}  // namespace

bool isCandidate(const Rect& bounds, std::int64_t layer, bool isOnScreen, const std::vector<Rect>& displays) {
    if (layer != 0 || isOnScreen) return false;
    constexpr double edgeTolerance = 1;
    const Edges b = edges(bounds);
    for (const Rect& display : displays) {
        const Edges d = edges(display);
        if (std::abs(b.minX - d.minX) <= edgeTolerance && std::abs(b.width - d.width) <= edgeTolerance &&
            std::abs(b.maxY - d.maxY) <= edgeTolerance && b.minY >= d.minY - edgeTolerance &&
            b.minY - d.minY <= maxTopInset) {
            return true;
        }
    }
    return false;
}

}  // namespace ordalux::OffSpaceFullScreen
