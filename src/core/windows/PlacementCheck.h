#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/Geometry.h"

namespace ordalux {

// Where a window ended up compared with where it was sent.
enum class PlacementOutcome {
    landed,       // "landed"
    sizeRefused,  // "sizeRefused": right place, but the window kept a size of its own
    missed,       // "missed"
};

std::string toString(PlacementOutcome outcome);
std::optional<PlacementOutcome> placementOutcomeFromString(std::string_view text);

namespace PlacementCheck {

// The only tolerance the program verifies placements with, in points.
inline constexpr double tolerance = 5;

// Position within the tolerance and, when `resized`, size too. A frame holding a number
// that is not finite never counts as landed.
bool landed(const Rect& target, const Rect& actual, bool resized, double tolerance);

// missed (x or y off, or a non-finite frame), then landed (no size asked, or size within
// the tolerance), else sizeRefused.
PlacementOutcome outcome(const Rect& target, const Rect& actual, bool resized, double tolerance);

}  // namespace PlacementCheck
}  // namespace ordalux
