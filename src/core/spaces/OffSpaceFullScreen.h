#pragma once

#include <cstdint>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// Recognises, in the system's window list, a full-screen window that lives on another
// Space: a normal-layer window that is not on screen, covers a display's full width and
// reaches its bottom, with its top edge at most `maxTopInset` below the display's top.
namespace OffSpaceFullScreen {

inline constexpr double maxTopInset = 80;

// `bounds` and `displays` are in top-left-origin global coordinates; the displays are
// tried in order.
bool isCandidate(const Rect& bounds, std::int64_t layer, bool isOnScreen, const std::vector<Rect>& displays);

}  // namespace OffSpaceFullScreen

}  // namespace ordalux
