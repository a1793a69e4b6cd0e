#pragma once

namespace ordalux::Motion {

// A spring given by its response (the period of the undamped spring, in seconds) and its
// damping fraction: 1 settles without overshoot, below 1 it overshoots and rings.
struct DampedSpring {
    double response;
    double damping = 1.0;
};

// How far along the spring is after `seconds`, from 0 towards 1 (past 1 while it overshoots).
double springAt(DampedSpring spring, double seconds);
// How long it takes to settle within 0.1 % of its end; the critically damped springs of
// Motion.h use the same measure.
double springSeconds(DampedSpring spring);

}  // namespace ordalux::Motion
