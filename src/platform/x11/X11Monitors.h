#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "platform/x11/Edid.h"
#include "platform/x11/X11Connection.h"

namespace ordalux {

// One RandR monitor (a physical screen, or a part of the root window a user declared one).
struct X11Monitor {
    std::string name;  // the monitor's name ("DP-1", or what `xrandr --setmonitor` gave)
    bool primary = false;
    Rect rootFrame;         // in root-window coordinates
    std::string connector;  // the first output's name; "" for a monitor without output
    std::optional<EdidIdentity> edid;

    bool operator==(const X11Monitor&) const = default;
};

// A strip along one edge of the root window that a panel keeps for itself.
struct X11Strut {
    enum class Edge { left, right, top, bottom };
    Edge edge = Edge::top;
    Rect area;  // in root-window coordinates

    bool operator==(const X11Strut&) const = default;
};

// Reads the monitors, and keeps where the primary monitor's top-left corner lies in the root
// window: global coordinates count from there, as every frame of the program does.
class X11Monitors {
  public:
    explicit X11Monitors(X11Connection& connection);
    ~X11Monitors();
    X11Monitors(const X11Monitors&) = delete;
    X11Monitors& operator=(const X11Monitors&) = delete;

    // The monitors now, the primary one first, then in the server's order.
    std::vector<X11Monitor> read();
    // The primary monitor's top-left in root coordinates (read once per display change).
    Point origin();
    // The work area of the current desktop in root coordinates; nothing when not published.
    std::optional<Rect> workArea();
    // The strips the window manager's clients (panels, docks) keep along the root window's
    // edges; nothing when no client keeps any.
    std::optional<std::vector<X11Strut>> struts();

    // The strips one client keeps, from its _NET_WM_STRUT_PARTIAL (12 numbers) or
    // _NET_WM_STRUT (4 numbers), on a root window of `rootSize`.
    static std::vector<X11Strut> parseStrut(const std::vector<std::uint32_t>& values, Size rootSize);
    // What is left of `monitor` once the strips that lie on it are taken off its edges.
    static Rect visibleFrame(const Rect& monitor, const std::vector<X11Strut>& struts);

    // Reads the origin again next time (the screen changed).
    void forgetOrigin() { origin_.reset(); }
    // True for events that mean the monitors or the screen changed.
    bool isDisplayChange(const xcb_generic_event_t& event) const;

  private:
    std::optional<std::vector<std::uint8_t>> edidBytes(std::uint32_t output);

    X11Connection& x_;
    std::optional<Point> origin_;
    int handler_ = 0;
};

}  // namespace ordalux
