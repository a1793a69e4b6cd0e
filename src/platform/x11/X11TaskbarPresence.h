#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

namespace ordalux {

class X11Connection;

// Whether one of this program's own windows shows in the task bar and the pager: hidden, it
// carries _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER. A window the window manager
// holds (on screen or iconified) is changed through it, with the EWMH client message; any other
// gets the state property itself, which the window manager reads when it maps the window. The
// property of a window the manager holds is never written: it is the manager's own then.
class X11TaskbarPresence {
  public:
    explicit X11TaskbarPresence(X11Connection& connection) : x_(connection) {}

    // A window that exists, shown or not.
    void apply(xcb_window_t window, bool shown);
    // A window this program is about to map. One closed a moment ago may still be held by the
    // window manager, which clears the state when it lets go: the state is written once it has,
    // and is in place on the server before the map request that follows this call.
    void prepareMap(xcb_window_t window, bool shown);
    // Whether the window's state holds both skip hints.
    bool skips(xcb_window_t window);

    // How long a window manager may take to let go of a closed window before it is written anyway.
    static constexpr std::chrono::milliseconds letGoTimeout{1000};

  private:
    // The ICCCM WM_STATE the window manager gave the window (1 normal, 3 iconic, 0 withdrawn);
    // nothing when it has none.
    std::optional<std::uint32_t> managerState(xcb_window_t window);
    bool heldByManager(xcb_window_t window);
    // Waits until the window manager holds the window no longer; false when it still does at
    // the timeout (or the window is gone).
    bool waitUntilLetGo(xcb_window_t window);
    // Writes the skip hints into the window's state property, keeping its other hints; handled
    // by the server when it returns.
    void writeState(xcb_window_t window, bool shown);

    X11Connection& x_;
};

}  // namespace ordalux
