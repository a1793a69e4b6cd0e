#include "core/windows/CoordSpace.h"

namespace ordalux::CoordSpace {

Rect flip(const Rect& rect, double primaryHeight) {
    const Rect s = rect.standardized();
    return Rect::make(s.minX(), primaryHeight - s.maxY(), s.width(), s.height());
}

double primaryHeight(const std::vector<Rect>& frames) {
    if (frames.empty()) return 0;
    for (const Rect& frame : frames) {
        if (frame.origin.x == 0 && frame.origin.y == 0) return frame.standardized().height();
    }
    return frames.front().standardized().height();
}

}  // namespace ordalux::CoordSpace
