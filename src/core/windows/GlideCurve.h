#pragma once

#include "core/base/Geometry.h"

namespace ordalux {

// The easing of a window glide: a critically damped approach that starts at rest and
// settles exactly on 1.
namespace GlideCurve {

inline constexpr double stiffness = 8;
// 1 − 9·e^(−8): makes the curve reach exactly 1 at the end of the duration.
inline constexpr double normalizer = 0.9969808363488774;

// Eased progress 0…1 after `elapsed` of `duration` seconds; 1 when the duration is not positive.
double progress(double elapsed, double duration);

// The rectangle at `fraction` of the way from `from` to `to` (origin and size separately).
Rect lerp(const Rect& from, const Rect& to, double fraction);

}  // namespace GlideCurve
}  // namespace ordalux
