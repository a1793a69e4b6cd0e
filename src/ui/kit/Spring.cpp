#include "ui/kit/Spring.h"

#include <cmath>
#include <numbers>

namespace ordalux::Motion {

namespace {

// ωt at which a critically damped spring is 99.9 % settled: (1 + x)·e^(−x) = 0.001.
constexpr double criticalSettleX = 9.233514;
constexpr double settledWithin = 0.001;

}  // namespace

double springAt(DampedSpring spring, double seconds) {
    if (seconds <= 0) return 0;
    const double omega = 2.0 * std::numbers::pi / spring.response;
    const double zeta = spring.damping;
    if (zeta >= 1.0) {
        const double x = omega * seconds;
        return 1.0 - (1.0 + x) * std::exp(-x);
    }
    const double damped = omega * std::sqrt(1.0 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1.0 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

double springSeconds(DampedSpring spring) {
    const double omega = 2.0 * std::numbers::pi / spring.response;
    const double zeta = spring.damping;
    if (zeta >= 1.0) return criticalSettleX / omega;
    // The envelope of the ringing, e^(−ζωt) / √(1 − ζ²), inside the band.
    return std::log(1.0 / (settledWithin * std::sqrt(1.0 - zeta * zeta))) / (zeta * omega);
}

}  // namespace ordalux::Motion
