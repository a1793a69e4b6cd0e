#pragma once

#include <cstdint>
#include <string>

namespace ordalux {

// One Space (Desktop) of one display, as the system's Spaces data lists it.
struct SpaceInfo {
    std::string displayID;   // "Display Identifier": a display UUID, "Main", or "?" when missing
    std::int64_t index = 0;  // 1-based position in the display's list, skipped entries included
    std::string uuid;        // the Space's "uuid"
    std::int64_t id64 = 0;   // "ManagedSpaceID", else "id64", else 0
    bool isCurrent = false;  // the display currently shows this Space

    bool operator==(const SpaceInfo&) const = default;
};

}  // namespace ordalux
