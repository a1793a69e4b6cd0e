#pragma once

#include <chrono>
#include <optional>

#include "core/base/Date.h"

namespace ordalux {

// A ten-second rate limit for alerts.
struct AlertGate {
    static constexpr std::chrono::seconds quietWindow{10};

    std::optional<Date> lastShown;

    // False, leaving the record unchanged, while `now` is less than the quiet window after the
    // last true (a `now` before it included); otherwise remembers `now` and gives true.
    bool shouldShow(Date now) {
        if (lastShown && now < *lastShown + quietWindow) return false;
        lastShown = now;
        return true;
    }

    bool operator==(const AlertGate&) const = default;
};

}  // namespace ordalux
