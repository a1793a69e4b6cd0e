#include "platform/sim/SimMouse.h"

#include <vector>

namespace ordalux {

void SimMouse::press(Point p) {
    location_ = p;
    deliver(MouseEventType::leftMouseDown);
}

void SimMouse::release(Point p) {
    location_ = p;
    deliver(MouseEventType::leftMouseUp);
}

void SimMouse::dragWindow(SimWindowID window, Point from, Point to) {
    press(from);
    Rect& frame = world_.window(window).frame;
    frame.origin.x += to.x - from.x;
    frame.origin.y += to.y - from.y;
    release(to);
}

void SimMouse::dragWithoutWindow(Point from, Point to) {
    press(from);
    release(to);
}

std::optional<MouseMonitors::MonitorToken> SimMouse::addGlobalMonitor(
    std::uint64_t mask, std::function<void(MouseEventType)> handler) {
    ++installs_;
    if (declinesMonitors) return std::nullopt;
    MonitorToken token = nextToken_++;
    monitors_[token] = Monitor{mask, std::move(handler)};
    return token;
}

void SimMouse::removeMonitor(MonitorToken token) { monitors_.erase(token); }

void SimMouse::deliver(MouseEventType type) {
    world_.applyDue();
    std::vector<std::function<void(MouseEventType)>> handlers;
    for (const auto& [token, monitor] : monitors_)
        if (monitor.mask & mouseEventMask(type)) handlers.push_back(monitor.handler);
    for (const auto& handler : handlers) handler(type);
}

}  // namespace ordalux
