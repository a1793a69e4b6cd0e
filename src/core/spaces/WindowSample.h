#pragma once

#include "core/base/Geometry.h"

namespace ordalux {

// One reading of another application's window, taken at a poll. A poll whose window
// cannot be read (position or size unreadable) passes no sample at all.
struct WindowSample {
    bool isFullScreen = false;  // false when the attribute is unreadable
    bool isMinimized = false;   // false when the attribute is unreadable
    Rect frame;                 // top-left-origin global coordinates

    bool operator==(const WindowSample&) const = default;
};

}  // namespace ordalux
