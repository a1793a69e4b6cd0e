#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace ordalux {

class X11Connection;

// Whether one of this program's own windows shows in the task bar and the pager: hidden, it
// carries _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER. A window on screen is changed
// through the window manager (the EWMH client message); one not yet shown gets the state
// property itself, which the window manager reads when it maps the window.
class X11TaskbarPresence {
  public:
    explicit X11TaskbarPresence(X11Connection& connection) : x_(connection) {}

    void apply(xcb_window_t window, bool shown);
    // Whether the window's state holds both skip hints.
    bool skips(xcb_window_t window);

  private:
    X11Connection& x_;
};

}  // namespace ordalux
