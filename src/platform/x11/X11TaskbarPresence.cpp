#include "platform/x11/X11TaskbarPresence.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/X11Connection.h"

namespace ordalux {

namespace {
constexpr std::uint32_t stateRemove = 0, stateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;
}  // namespace

void X11TaskbarPresence::apply(xcb_window_t window, bool shown) {
    if (window == XCB_NONE) return;
    const xcb_atom_t state = x_.atom(X11Atom::NET_WM_STATE);
    const xcb_atom_t taskbar = x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR);
    const xcb_atom_t pager = x_.atom("_NET_WM_STATE_SKIP_PAGER");
    auto attributes =
        xcb_get_window_attributes_reply(x_.xcb(), xcb_get_window_attributes(x_.xcb(), window), nullptr);
    if (!attributes) return;  // gone
    const bool mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (mapped && x_.hasEwmhWindowManager()) {
        x_.sendToRoot(window, state, {shown ? stateRemove : stateAdd, taskbar, pager, sourceApplication, 0});
        x_.flush();
        return;
    }
    // Not managed yet: the state property is the window's own until it is mapped.
    std::vector<std::uint32_t> atoms;
    if (auto current = x_.cardinals(x_.property(window, state), "_NET_WM_STATE", window)) atoms = *current;
    std::erase_if(atoms, [&](std::uint32_t a) { return a == taskbar || a == pager; });
    if (!shown) {
        atoms.push_back(taskbar);
        atoms.push_back(pager);
    }
    xcb_change_property(x_.xcb(), XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    x_.flush();
}

bool X11TaskbarPresence::skips(xcb_window_t window) {
    const xcb_atom_t state = x_.atom(X11Atom::NET_WM_STATE);
    auto atoms = x_.cardinals(x_.property(window, state), "_NET_WM_STATE", window);
    if (!atoms) return false;
    auto has = [&](xcb_atom_t a) { return std::find(atoms->begin(), atoms->end(), a) != atoms->end(); };
    return has(x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR)) && has(x_.atom("_NET_WM_STATE_SKIP_PAGER"));
}

}  // namespace ordalux
