#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/MouseMonitors.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {

// The simulated pointer and its global monitors. Tests play the user: a press, a release,
// or a whole drag of a window; each event reaches the installed monitors at once, as the
// system would deliver it on the main thread.
class SimMouse final : public MouseMonitors {
  public:
    explicit SimMouse(SimWorld& world) : world_(world) {}
    SimMouse(const SimMouse&) = delete;
    SimMouse& operator=(const SimMouse&) = delete;

    // The system declines to install monitors.
    bool declinesMonitors = false;

    void moveTo(Point p) { location_ = p; }
    void press(Point p);
    void release(Point p);
    // Presses at `from`, moves the window along with the pointer, releases at `to`.
    void dragWindow(SimWindowID window, Point from, Point to);
    // Presses at `from` and releases at `to` without moving any window (a text selection,
    // a drawing stroke).
    void dragWithoutWindow(Point from, Point to);

    std::size_t installedMonitorCount() const { return monitors_.size(); }
    int installCount() const { return installs_; }

    Point mouseLocation() override { return location_; }
    std::optional<MonitorToken> addGlobalMonitor(std::uint64_t mask,
                                                 std::function<void(MouseEventType)> handler) override;
    void removeMonitor(MonitorToken token) override;

  private:
    struct Monitor {
        std::uint64_t mask = 0;
        std::function<void(MouseEventType)> handler;
    };
    void deliver(MouseEventType type);

    SimWorld& world_;
    Point location_;
    std::map<MonitorToken, Monitor> monitors_;
    MonitorToken nextToken_ = 1;
    int installs_ = 0;
};

}  // namespace ordalux
