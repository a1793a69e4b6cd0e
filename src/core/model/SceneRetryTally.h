#pragma once

#include <string>

#include "core/model/RestoreReport.h"

namespace ordalux {

// The running tally of a scene's retry passes.
struct SceneRetryTally {
    int initialUnresolved = 0;  // unresolved after the scene's first placement
    int attempts = 0;           // retry passes run so far
    int remaining = 0;          // unresolved after the latest pass
    int failed = 0;             // windows the latest pass failed to place

    SceneRetryTally() = default;
    explicit SceneRetryTally(int initialUnresolved)
        : initialUnresolved(initialUnresolved), remaining(initialUnresolved) {}

    // Counts one retry pass.
    void record(const RestoreReport& report);

    // "canceled", "resolved", "partial" or "unresolved", first match in that order.
    std::string outcome(bool canceled) const;

    bool operator==(const SceneRetryTally&) const = default;
};

}  // namespace ordalux
