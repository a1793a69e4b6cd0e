#include "platform/x11/X11TaskbarPresence.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/x11/X11Connection.h"

namespace ordalux {

namespace {
constexpr std::uint32_t stateRemove = 0, stateAdd = 1;
constexpr std::uint32_t sourceApplication = 1;
constexpr std::uint32_t normalState = 1, iconicState = 3;
}  // namespace

void X11TaskbarPresence::apply(xcb_window_t window, bool shown) {
    if (window == XCB_NONE) return;
    auto attributes =
        xcb_get_window_attributes_reply(x_.xcb(), xcb_get_window_attributes(x_.xcb(), window), nullptr);
    if (!attributes) return;  // gone
    const bool mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    if (x_.hasEwmhWindowManager() && (mapped || heldByManager(window))) {
        x_.sendToRoot(window, x_.atom(X11Atom::NET_WM_STATE),
                      {shown ? stateRemove : stateAdd, x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR),
                       x_.atom("_NET_WM_STATE_SKIP_PAGER"), sourceApplication, 0});
        x_.flush();
        return;
    }
    writeState(window, shown);
}

void X11TaskbarPresence::prepareMap(xcb_window_t window, bool shown) {
    if (window == XCB_NONE) return;
    if (x_.hasEwmhWindowManager() && heldByManager(window)) waitUntilLetGo(window);
    writeState(window, shown);
}

std::optional<std::uint32_t> X11TaskbarPresence::managerState(xcb_window_t window) {
    // Read past the connection's queue: an event read along with the answer stays where a
    // wait for the next change looks for it.
    const xcb_atom_t wmState = x_.atom(X11Atom::WM_STATE);
    auto reply = xcb_get_property_reply(
        x_.xcb(), xcb_get_property(x_.xcb(), 0, window, wmState, wmState, 0, 2), nullptr);
    std::optional<std::uint32_t> state;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return state;
}

bool X11TaskbarPresence::heldByManager(xcb_window_t window) {
    const auto state = managerState(window);
    return state && (*state == normalState || *state == iconicState);
}

bool X11TaskbarPresence::waitUntilLetGo(xcb_window_t window) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + letGoTimeout;
    const xcb_atom_t wmState = x_.atom(X11Atom::WM_STATE);
    // Its changes reach this connection from here on, before the state is read again.
    x_.watchWindow(window);
    for (;;) {
        if (!heldByManager(window)) return true;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        x_.waitForEvent(
            [window, wmState](const xcb_generic_event_t& e) {
                const std::uint8_t type = e.response_type & 0x7F;
                if (type == XCB_PROPERTY_NOTIFY) {
                    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                    return p.window == window && p.atom == wmState;
                }
                return type == XCB_DESTROY_NOTIFY &&
                       reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window == window;
            },
            std::chrono::duration_cast<std::chrono::microseconds>(left));
    }
    x_.logOnce("taskbar-let-go-slow",
               "x11: the window manager did not let go of a closed window in time; its task-bar state "
               "is set anyway");
    return false;
}

void X11TaskbarPresence::writeState(xcb_window_t window, bool shown) {
    const xcb_atom_t state = x_.atom(X11Atom::NET_WM_STATE);
    const xcb_atom_t taskbar = x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR);
    const xcb_atom_t pager = x_.atom("_NET_WM_STATE_SKIP_PAGER");
    std::vector<std::uint32_t> atoms;
    bool gone = false;
    auto current = x_.takeProperty(x_.requestProperty(window, state), &gone);
    if (gone) return;
    if (auto listed = x_.cardinals(current, "_NET_WM_STATE", window)) atoms = *listed;
    std::erase_if(atoms, [&](std::uint32_t a) { return a == taskbar || a == pager; });
    if (!shown) {
        atoms.push_back(taskbar);
        atoms.push_back(pager);
    }
    // Checked: the server has it before this returns, so the toolkit's own reading of the state
    // on its connection, and its map request, come after it (a write still on its way would be
    // read past and overwritten).
    const xcb_void_cookie_t written =
        xcb_change_property_checked(x_.xcb(), XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                                    static_cast<std::uint32_t>(atoms.size()), atoms.data());
    std::free(xcb_request_check(x_.xcb(), written));  // a window gone meanwhile is passed over
}

bool X11TaskbarPresence::skips(xcb_window_t window) {
    const xcb_atom_t state = x_.atom(X11Atom::NET_WM_STATE);
    auto atoms = x_.cardinals(x_.property(window, state), "_NET_WM_STATE", window);
    if (!atoms) return false;
    auto has = [&](xcb_atom_t a) { return std::find(atoms->begin(), atoms->end(), a) != atoms->end(); };
    return has(x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR)) && has(x_.atom("_NET_WM_STATE_SKIP_PAGER"));
}

}  // namespace ordalux
