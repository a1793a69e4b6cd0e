#pragma once

#include <cstdint>
#include <string>

#include "core/base/Geometry.h"

namespace ordalux {

// The live side of matching: one window of a running application as read just now.
// `id` only has to be distinct within one list; the producer numbers windows 0, 1, 2 …
struct LiveWindow {
    std::int64_t id = 0;
    std::string bundleID;
    std::string title;  // may be empty
    Rect frame;         // top-left-origin global points

    bool operator==(const LiveWindow&) const = default;
};

}  // namespace ordalux
