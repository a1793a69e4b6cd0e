#pragma once

#include "compose/Composition.h"

namespace ordalux::composetest {

// The whole program on the given desktop, quiet for a test: no signal handling, no alert
// windows and no action server on the session bus.
inline Composition::Options wholeProgram(Backend backend, WallClock* wallClock) {
    return Composition::Options{.backend = backend,
                                .wallClock = wallClock,
                                .dataHome = std::nullopt,
                                .handleSignals = false,
                                .showsAlerts = false,
                                .servesActions = false,
                                .makeStatusItem = {}};
}

}  // namespace ordalux::composetest
