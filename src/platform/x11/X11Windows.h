#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "platform/ProcessID.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Monitors.h"

namespace ordalux {

// Decorations around a client window, as the window manager publishes them.
struct X11Extents {
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const X11Extents&) const = default;
};

enum class X11WindowType { none, normal, dialog, utility, toolbar, menu, splash, dock, desktop, other };

// What one read of a client window found. A window that vanished reads as `gone`.
struct X11WindowFacts {
    xcb_window_t window = 0;
    bool gone = false;
    std::optional<Pid> pid;
    Rect frame;   // the decorated frame, global coordinates
    Rect client;  // the client area, global coordinates
    X11Extents extents;
    std::uint32_t border = 0;
    std::string title;
    bool hidden = false;  // minimized
    bool fullScreen = false;
    bool above = false;
    bool skipTaskbar = false;
    X11WindowType type = X11WindowType::none;
    bool viewable = false;
    bool onCurrentDesktop = true;
    std::string instance, className;
    std::optional<std::string> gtkApplicationID;
    std::optional<double> opacity;
};

// Reads client windows of other programs: which exist, and their facts in one pipelined
// round of requests. Every malformed property is read as missing and logged once.
class X11Windows {
  public:
    enum Want : unsigned { geometry = 1, pid = 2, title = 4, state = 8, identity = 16, all = 31 };

    X11Windows(X11Connection& connection, X11Monitors& monitors);
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    // The managed client windows, bottom to top: the EWMH stacking list, else the client
    // list, else the ICCCM way (top-level windows with WM_STATE, or without any window
    // manager the mapped top-level windows).
    std::vector<xcb_window_t> clients();
    //
    // Reads are answered from what the last read found as long as the server has told of no
    // change since (every window read is watched for structure and property changes, and the
    // socket is checked first) and for at most `cacheLifetime`: the engine reads one window's
    // attributes one by one, and each would otherwise cost a round trip.
    std::vector<X11WindowFacts> read(const std::vector<xcb_window_t>& windows, unsigned want);
    X11WindowFacts read(xcb_window_t window, unsigned want) {
        return read(std::vector<xcb_window_t>{window}, want).front();
    }

    // Keeps facts this program learned from a notice (the window manager's answer to a move).
    void remember(const X11WindowFacts& facts) { cache_[facts.window] = facts; }
    // Forgets what was read of one window, or of all (after this program asked for a change).
    void invalidate(xcb_window_t window) {
        cache_.erase(window);
        if (fetching_) changedWhileFetching_.insert(window);
    }
    void invalidate() {
        cache_.clear();
        clients_.reset();
        if (fetching_) allChangedWhileFetching_ = true;
    }

    static constexpr std::chrono::milliseconds cacheLifetime{50};

    X11Connection& connection() { return x_; }
    X11Monitors& monitors() { return monitors_; }

  private:
    void beginFetch();
    std::vector<xcb_window_t> readClients();
    std::vector<xcb_window_t> icccmClients();
    // A frame whose decorations changed while it was read is read again, up to `tries` reads.
    std::vector<X11WindowFacts> fetch(const std::vector<xcb_window_t>& windows, unsigned want, int tries = 3);
    // Reads the socket (so changes the server told of are known) and drops a cache grown old.
    void expireCache();
    void forgetChanged(const xcb_generic_event_t& event);
    void fillPidsFromXRes(std::vector<X11WindowFacts>& facts);

    X11Connection& x_;
    X11Monitors& monitors_;
    std::map<xcb_window_t, X11WindowFacts> cache_;
    std::optional<std::vector<xcb_window_t>> clients_;
    std::chrono::steady_clock::time_point cacheTime_;
    // Events read while waiting for replies may tell of changes after the server answered:
    // what they touched is answered but not kept.
    bool fetching_ = false;
    bool allChangedWhileFetching_ = false;
    std::set<xcb_window_t> changedWhileFetching_;
};

}  // namespace ordalux
