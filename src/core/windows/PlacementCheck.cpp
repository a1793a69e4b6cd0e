#include "core/windows/PlacementCheck.h"

#include <cmath>

namespace ordalux {

std::string toString(PlacementOutcome outcome) {
    switch (outcome) {
        case PlacementOutcome::landed:
            return "landed";
        case PlacementOutcome::sizeRefused:
            return "sizeRefused";
        case PlacementOutcome::missed:
            return "missed";
    }
    return "missed";
}

std::optional<PlacementOutcome> placementOutcomeFromString(std::string_view text) {
    if (text == "landed") return PlacementOutcome::landed;
    if (text == "sizeRefused") return PlacementOutcome::sizeRefused;
    if (text == "missed") return PlacementOutcome::missed;
    return std::nullopt;
}

namespace PlacementCheck {
namespace {

// Written as "within" rather than "not off by more", so that NaN is never within.
bool within(double a, double b, double tol) { return std::abs(a - b) <= tol; }

}  // namespace

bool landed(const Rect& target, const Rect& actual, bool resized, double tolerance) {
    return outcome(target, actual, resized, tolerance) == PlacementOutcome::landed;
}

PlacementOutcome outcome(const Rect& target, const Rect& actual, bool resized, double tolerance) {
    // A window that reports a non-finite frame has not been seen anywhere: it missed.
    if (!actual.isFinite()) return PlacementOutcome::missed;
    if (!within(actual.minX(), target.minX(), tolerance)) return PlacementOutcome::missed;
    if (!within(actual.minY(), target.minY(), tolerance)) return PlacementOutcome::missed;
    if (!resized) return PlacementOutcome::landed;
    const Rect a = actual.standardized();
    const Rect t = target.standardized();
    if (within(a.width(), t.width(), tolerance) && within(a.height(), t.height(), tolerance)) {
        return PlacementOutcome::landed;
    }
    return PlacementOutcome::sizeRefused;
}

}  // namespace PlacementCheck
}  // namespace ordalux
