#include "core/windows/GlideCurve.h"

#include <algorithm>
#include <cmath>

namespace ordalux::GlideCurve {

double progress(double elapsed, double duration) {
    if (!(duration > 0)) return 1;
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    return (1 - (1 + stiffness * t) * std::exp(-stiffness * t)) / normalizer;
}

Rect lerp(const Rect& from, const Rect& to, double fraction) {
    const Rect a = from.standardized();
    const Rect b = to.standardized();
    return Rect::make(
        a.minX() + fraction * (b.minX() - a.minX()), a.minY() + fraction * (b.minY() - a.minY()),
        a.width() + fraction * (b.width() - a.width()), a.height() + fraction * (b.height() - a.height()));
}

}  // namespace ordalux::GlideCurve
