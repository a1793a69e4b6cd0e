#include "core/model/DisplayShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ordalux {

namespace {

// The whole part of a length. Out-of-range lengths saturate and a length that is not a
// number counts as 0, so no frame can make the conversion undefined.
std::int64_t wholePart(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace

std::string DisplayShape::id(const std::vector<DisplayInfo>& displays) {
    std::vector<std::string> parts;
    parts.reserve(displays.size());
    for (const DisplayInfo& display : displays) {
        std::string part(display.isBuiltin ? "b" : "e");
        part += std::to_string(wholePart(display.frame.width()));
        part += 'x';
        part += std::to_string(wholePart(display.frame.height()));
        parts.push_back(std::move(part));
    }
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += '+';
        joined += parts[i];
    }
    return joined;
}

}  // namespace ordalux
