#pragma once

namespace ordalux {

// Elastic overshoot past a bound, for boxes dragged beyond their allowed range.
namespace RubberBand {

inline constexpr double defaultConstant = 0.55;

// The damped overshoot: x·d·c / (d + |x|·c), with the sign of x and smaller than d; 0 when d ≤ 0.
double offset(double overshoot, double dimension, double constant);
// `value` inside [min, max] unchanged; beyond a bound, the bound plus the damped overshoot.
double clamp(double value, double min, double max, double dimension);

}  // namespace RubberBand
}  // namespace ordalux
