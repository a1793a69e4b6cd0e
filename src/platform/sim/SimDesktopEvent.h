#pragma once

#include <ostream>
#include <string>

#include "core/async/MainLoop.h"

namespace ordalux {

// One thing that happened on the simulated Desktops (a Dock menu press, a posted key, a
// pointer warp, a Space switch, a binding the Dock wrote), with its virtual time.
struct SimDesktopEvent {
    Duration time{0};
    std::string what;

    bool operator==(const SimDesktopEvent&) const = default;
};

inline void PrintTo(const SimDesktopEvent& e, std::ostream* os) {
    *os << toSeconds(e.time) << " s: " << e.what;
}

}  // namespace ordalux
