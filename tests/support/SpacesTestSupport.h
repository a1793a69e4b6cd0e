#pragma once

#include <ostream>

#include "core/spaces/SpaceInfo.h"

namespace ordalux {

// Readable test failures for Spaces values.
inline void PrintTo(const SpaceInfo& s, std::ostream* os) {
    *os << "{" << s.displayID << ", " << s.index << ", " << s.uuid << ", " << s.id64 << ", "
        << (s.isCurrent ? "current" : "-") << "}";
}

}  // namespace ordalux
