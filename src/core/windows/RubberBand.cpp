#include "core/windows/RubberBand.h"

#include <cmath>

namespace ordalux {

namespace RubberBand {

double offset(double overshoot, double dimension, double constant) {
    if (!(dimension > 0)) return 0;
    return overshoot * dimension * constant / (dimension + std::abs(overshoot) * constant);
}

double clamp(double value, double min, double max, double dimension) {
    if (value < min) return min + offset(value - min, dimension, defaultConstant);
    if (value > max) return max + offset(value - max, dimension, defaultConstant);
    return value;
}

}  // namespace RubberBand
}  // namespace ordalux
