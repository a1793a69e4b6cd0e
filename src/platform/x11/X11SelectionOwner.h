#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>

#include "platform/x11/X11Connection.h"

namespace ordalux {

// Whether a manager of the screen's kind holds its selection (`prefix` and the screen's number):
// a compositing manager (_NET_WM_CM_S<n>), only then are the transparent parts of a window drawn
// over what is behind it and without one they show black; a system tray (_NET_SYSTEM_TRAY_S<n>),
// which takes in the tray icons. Follows the selection's owner as managers come and go.
class X11SelectionOwner {
  public:
    // `unwatched` is logged once when the server cannot tell of later changes (no XFIXES).
    X11SelectionOwner(X11Connection& connection, const std::string& prefix, const std::string& unwatched);
    ~X11SelectionOwner();
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;

    bool active() const { return active_; }
    // Called on the main loop when a manager starts or ends.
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
