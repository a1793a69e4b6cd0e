#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "core/model/DisplayInfo.h"
#include "core/model/LearnGate.h"
#include "core/model/WindowRecord.h"
#include "core/windows/LiveWindow.h"
#include "engine/windows/AXWindow.h"
#include "platform/Platform.h"

namespace ordalux {

// A live window and the matcher's view of it, so that a match leads straight back to the
// window to move.
struct LiveWindowPair {
    AXWindow window;
    LiveWindow live;

    bool operator==(const LiveWindowPair&) const = default;
};

// Turns the live desktop into data, from scratch on every call; keeps no state.
namespace WindowSnapshotter {

// One qualifying entry of the on-screen window list.
struct CGEntry {
    Pid pid = 0;
    Rect bounds;             // as the window list gives them
    std::int64_t order = 0;  // position in the whole list, skipped entries counted

    bool operator==(const CGEntry&) const = default;
};

inline constexpr double minimumSide = 40;   // smaller entries are not windows a user arranges
inline constexpr double joinTolerance = 3;  // Accessibility frame vs. window-list bounds

// The current layout, front to back, `zOrder` 0, 1, 2 … Only on-screen, non-minimized,
// non-full-screen windows of regular applications with a bundle identifier, never this
// program's own. `displays` decides each window's display (ties to the earliest).
std::vector<WindowRecord> snapshot(const Platform& platform, const std::vector<DisplayInfo>& displays);

// The windows of running regular applications with a bundle identifier (in `bundleIDs`
// when given; an empty set admits none), with ids 0, 1, 2 … across the whole call.
std::vector<LiveWindowPair> liveWindows(const Platform& platform,
                                        const std::optional<std::set<std::string>>& bundleIDs,
                                        bool includeMinimized);
// The same from a list of running applications the caller fetched, for callers that list the
// windows of many applications in turn.
std::vector<LiveWindowPair> liveWindows(const Platform& platform,
                                        const std::vector<RunningApplication>& running,
                                        const std::optional<std::set<std::string>>& bundleIDs,
                                        bool includeMinimized);

// The processes that own a qualifying on-screen window.
std::set<Pid> onScreenOwnerPIDs(const Platform& platform);

// Owner and exact window-list bounds of every qualifying on-screen window, front to back.
Fingerprint fingerprint(const Platform& platform);

// The qualifying entries of the on-screen window list.
std::vector<CGEntry> cgEntries(const Platform& platform);

// The workspace's running applications, with names and bundle identifiers made valid UTF-8
// (another program's text may not be): everything the engine keeps comes through here.
std::vector<RunningApplication> runningApplications(const Platform& platform);

// The `uuid` of the display sharing the largest area with `frame` (ties and no overlap:
// the earliest); "" with no displays.
std::string displayUUID(const Rect& frame, const std::vector<DisplayInfo>& displays);

}  // namespace WindowSnapshotter

}  // namespace ordalux
