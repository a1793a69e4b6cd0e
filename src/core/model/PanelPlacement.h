#pragma once

#include <algorithm>

#include "core/base/Geometry.h"

namespace ordalux {

// Where the menu-bar panel opens. Screen coordinates of the window system: origin at the
// bottom left, y growing upwards.
namespace PanelPlacement {

// Centred under the status button, kept `margin` inside the visible frame's right edge and,
// when too wide for both, its left edge; `gap` below the button (not clamped).
inline Point origin(const Rect& buttonFrame, const Size& panelSize, const Rect& visibleFrame, double gap,
                    double margin) {
    const double centred = buttonFrame.midX() - panelSize.width / 2;
    const double x = std::max(std::min(centred, visibleFrame.maxX() - panelSize.width - margin),
                              visibleFrame.minX() + margin);
    const double y = buttonFrame.minY() - panelSize.height - gap;
    return Point{x, y};
}

}  // namespace PanelPlacement
}  // namespace ordalux
