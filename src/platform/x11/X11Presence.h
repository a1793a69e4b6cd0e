#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessID.h"
#include "platform/x11/X11Connection.h"

namespace ordalux {

// The running copies of this program on the display, each seen by a selection it owns, in
// the manner of window managers (WM_S<n>) and trays (_NET_SYSTEM_TRAY_S<n>): the first copy
// owns _ORDALUX_S<screen>, one that starts while that is held _ORDALUX_S<screen>_2, and so
// on. The owner is an unmapped window of the copy's own naming its process (_NET_WM_PID),
// its machine (WM_CLIENT_MACHINE) and its identifier; the server drops the ownership when
// the copy ends, however it ends. A copy that owns no window is still seen this way.
class X11Presence {
  public:
    static constexpr int slotCount = 8;
    static constexpr const char* identifierProperty = "_ORDALUX_IDENTIFIER";

    // Another copy as its selection's owner describes it.
    struct Copy {
        xcb_window_t owner = XCB_NONE;
        // Absent when the owner names none, or names a process of another machine.
        std::optional<Pid> pid;
        std::string identifier;

        bool operator==(const Copy&) const = default;
    };

    explicit X11Presence(X11Connection& connection);
    ~X11Presence();
    X11Presence(const X11Presence&) = delete;
    X11Presence& operator=(const X11Presence&) = delete;

    // The selection of a slot (0 is the first copy's) on a screen.
    static std::string selectionName(int screen, int slot);

    // Shows this copy on the display under `identifier`; false (and a log line) when every
    // slot is held. A copy that loses its slot to a racing one takes another by itself.
    bool claim(const std::string& identifier);
    // The slot this copy holds; nothing before claim() or when every slot was held.
    std::optional<int> slot() const { return slot_; }
    // The other copies on the display, in slot order.
    const std::vector<Copy>& others();
    // Called on the main loop when another copy appeared or went.
    std::function<void()> onChange;

  private:
    void onEvent(const xcb_generic_event_t& event);
    bool takeFreeSlot();
    // Reads the slots' owners again; true when the other copies changed.
    bool refresh();
    Copy describe(xcb_window_t owner);

    X11Connection& x_;
    std::vector<xcb_atom_t> selections_;
    xcb_window_t window_ = XCB_NONE;
    std::optional<int> slot_;
    std::vector<Copy> others_;
    std::string hostName_;
    bool following_ = false;  // XFIXES tells of owner changes
    int handler_ = 0;
};

}  // namespace ordalux
