#pragma once

#include "platform/sim/SimWorld.h"

namespace ordalux {

// The simulated desk the program shows when it cannot drive a real one: a laptop screen and
// an external "Studio Display" to its right, and a few applications with windows on both.
struct DemoDesk {
    DisplayID builtIn = 0;
    SimDisplay studio;  // as plugged in, to plug it back after unplugging

    static DemoDesk seed(SimWorld& world);
};

}  // namespace ordalux
