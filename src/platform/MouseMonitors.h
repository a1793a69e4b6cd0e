#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/base/Geometry.h"

namespace ordalux {

// Mouse events a monitor can watch; the values are the system's event types.
enum class MouseEventType : std::uint32_t { leftMouseDown = 1, leftMouseUp = 2, rightMouseDown = 3 };

// The event mask bit of one event type (left down | left up = 6).
constexpr std::uint64_t mouseEventMask(MouseEventType type) {
    return std::uint64_t{1} << static_cast<std::uint32_t>(type);
}

// The pointer and the global mouse monitors: events that go to other applications, seen
// but not changed. Points are global top-left-origin coordinates in the desktop's pixels (views
// in Qt's scaled units convert them first).
class MouseMonitors {
  public:
    using MonitorToken = std::uint64_t;

    virtual ~MouseMonitors() = default;

    // Where the pointer is now (NSEvent.mouseLocation).
    virtual Point mouseLocation() = 0;
    // Installs a global monitor for the events in `mask`; the handler runs on the main loop.
    // Nothing when the system declined.
    virtual std::optional<MonitorToken> addGlobalMonitor(std::uint64_t mask,
                                                         std::function<void(MouseEventType)> handler) = 0;
    virtual void removeMonitor(MonitorToken token) = 0;
};

}  // namespace ordalux
