#pragma once

#include <xcb/xcb.h>

#include <functional>

#include "platform/x11/X11Connection.h"

namespace ordalux {

// Whether a compositing manager runs on the screen (it owns the selection _NET_WM_CM_S<n>):
// only then are the transparent parts of a window drawn over what is behind it; without one
// they show black. Follows the selection's owner as compositors come and go.
class X11Compositing {
  public:
    explicit X11Compositing(X11Connection& connection);
    ~X11Compositing();
    X11Compositing(const X11Compositing&) = delete;
    X11Compositing& operator=(const X11Compositing&) = delete;

    bool active() const { return active_; }
    // Called on the main loop when a compositor starts or ends.
    std::function<void(bool active)> onChange;

  private:
    void read();
    void onEvent(const xcb_generic_event_t& event);

    X11Connection& x_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    int handler_ = 0;
    bool active_ = false;
};

}  // namespace ordalux
