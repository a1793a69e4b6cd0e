#pragma once

#include <optional>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// Rectangle arithmetic for windows and editor boxes: origins rounded to a grid, and edges
// close to an edge of the bounds made flush with it. Rectangles are top-left-origin, so
// minY is the top edge. Rounding takes halves away from zero; the edge rules run left,
// right, top, bottom, and a later one overrides an earlier one.
namespace SnapEngine {

// Moves `r` (its size is kept) within the given bounds.
Rect snap(const Rect& r, const Rect& bounds, double grid, double edgeTolerance);
// Moves the far edges of `r` (its origin is kept), never below `minSize`.
Rect snapGrowth(const Rect& r, const Rect& bounds, double grid, double edgeTolerance, Size minSize);

// As above, within the display chosen by the rectangle's centre; with no displays only the
// grid applies.
Rect snap(const Rect& r, const std::vector<Rect>& displays, double grid, double edgeTolerance);
Rect snapGrowth(const Rect& r, const std::vector<Rect>& displays, double grid, double edgeTolerance,
                Size minSize);

// The first display containing the point (left and top edges inside, right and bottom
// outside), else the one whose centre is nearest (earlier on a tie); nothing for none.
std::optional<Rect> displayContaining(Point p, const std::vector<Rect>& displays);

}  // namespace SnapEngine
}  // namespace ordalux
