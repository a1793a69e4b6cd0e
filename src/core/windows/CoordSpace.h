#pragma once

#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// Conversion between the window system's bottom-left-origin screen rectangles and the
// top-left-origin coordinates the rest of the program uses.
namespace CoordSpace {

// (minX, primaryHeight − maxY, width, height); the same call converts both ways.
Rect flip(const Rect& rect, double primaryHeight);

// Height of the first frame whose origin is exactly (0, 0); else of the first frame; 0 for none.
double primaryHeight(const std::vector<Rect>& frames);

}  // namespace CoordSpace
}  // namespace ordalux
