#pragma once

#include <xcb/xcb.h>

#include <map>

#include "platform/MouseMonitors.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Monitors.h"

namespace ordalux {

// Global mouse monitors from XInput 2 raw button events on the root window: they arrive
// whichever window the pointer is over, and the window's owner still gets its own events.
// Button 1 is the left button. Without XInput 2 no monitor can be installed.
class X11MouseMonitors final : public MouseMonitors {
  public:
    X11MouseMonitors(X11Connection& connection, X11Monitors& monitors);
    ~X11MouseMonitors() override;
    X11MouseMonitors(const X11MouseMonitors&) = delete;
    X11MouseMonitors& operator=(const X11MouseMonitors&) = delete;

    Point mouseLocation() override;
    std::optional<MonitorToken> addGlobalMonitor(std::uint64_t mask,
                                                 std::function<void(MouseEventType)> handler) override;
    void removeMonitor(MonitorToken token) override;

  private:
    struct Monitor {
        std::uint64_t mask;
        std::function<void(MouseEventType)> handler;
    };
    void onEvent(const xcb_generic_event_t& event);
    // Selects the raw button events on the root while some monitor wants them.
    void select(bool on);

    X11Connection& x_;
    X11Monitors& monitors_;
    std::uint8_t opcode_ = 0;
    bool available_ = false;
    bool selected_ = false;
    std::map<MonitorToken, Monitor> monitorsByToken_;
    MonitorToken next_ = 1;
    int handler_ = 0;
};

}  // namespace ordalux
