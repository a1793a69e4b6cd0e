#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "core/model/WindowRecord.h"

namespace ordalux {

// One on-screen window as cheaply as it can be taken: its owner and its exact bounds.
struct FingerprintEntry {
    std::int32_t pid = 0;
    Rect frame;  // as the window list gives it, global top-left coordinates

    // Exact comparison, no tolerance.
    bool operator==(const FingerprintEntry&) const = default;
};

// The on-screen windows, front to back.
using Fingerprint = std::vector<FingerprintEntry>;

// What the program is doing to the desk right now.
struct DeskActivity {
    bool sceneIsActive = false;  // a scene is applied and not reverted
    bool isInFlux = false;       // a restore, scene application, revert, stash or bring-back is still working
    bool isStashed = false;      // the desk is stashed

    bool suppressesLearning() const { return sceneIsActive || isInFlux || isStashed; }

    // Nothing, without running the capture, while learning is suppressed; otherwise its result.
    std::optional<std::vector<WindowRecord>> captureWindowsIfStable(
        const std::function<std::vector<WindowRecord>()>& capture) const;

    // "DeskActivity(sceneIsActive: false, isInFlux: true, isStashed: false)"
    std::string description() const;

    bool operator==(const DeskActivity&) const = default;
};

namespace LearnGate {

// Whether the current windows are worth learning as the desk's layout. Checked in order:
// never while learning is suppressed; always when the desk has no layout or no earlier
// fingerprint; otherwise when anything moved, appeared, disappeared or changed stacking order.
bool shouldLearn(const Fingerprint& current, const std::optional<Fingerprint>& last, bool hasExistingLayout,
                 const DeskActivity& activity);

}  // namespace LearnGate
}  // namespace ordalux
