#include "core/windows/LiveSnapGate.h"

#include <cmath>

namespace ordalux::LiveSnapGate {

bool isDrag(std::optional<Point> down, Point up) {
    if (!down) return true;
    return std::hypot(up.x - down->x, up.y - down->y) > clickSlop;
}

}  // namespace ordalux::LiveSnapGate
