#pragma once

#include <array>
#include <optional>

#include "platform/x11/X11Connection.h"

namespace ordalux {

// The foreground colour the system tray asks its icons to draw in (_NET_SYSTEM_TRAY_COLORS on
// the tray's manager window, red, green and blue from 0 to 1); nothing when no tray runs or it
// names no colours.
std::optional<std::array<double, 3>> readTrayForeground(X11Connection& connection);

}  // namespace ordalux
