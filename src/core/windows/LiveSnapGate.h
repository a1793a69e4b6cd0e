#pragma once

#include <optional>

#include "core/base/Geometry.h"

namespace ordalux {

// Tells a drag from a click of the left mouse button.
namespace LiveSnapGate {

// A press and release at most this far apart (points) is a click.
inline constexpr double clickSlop = 4;

// True when no press was recorded or the pointer travelled more than `clickSlop`.
bool isDrag(std::optional<Point> down, Point up);

}  // namespace LiveSnapGate
}  // namespace ordalux
