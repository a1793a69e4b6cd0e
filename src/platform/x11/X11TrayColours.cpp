#include "platform/x11/X11TrayColours.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ordalux {

std::optional<std::array<double, 3>> readTrayForeground(X11Connection& x) {
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x.xcb())); it.rem; xcb_screen_next(&it), ++screen)
        if (it.data->root == x.root()) break;
    const xcb_atom_t selection = x.atom("_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    auto owner = xcb_get_selection_owner_reply(x.xcb(), xcb_get_selection_owner(x.xcb(), selection), nullptr);
    x.collectQueued();
    const xcb_window_t tray = owner ? owner->owner : static_cast<xcb_window_t>(XCB_NONE);
    std::free(owner);
    if (tray == XCB_NONE) return std::nullopt;
    // Twelve numbers of 16 bits each: the foreground, then the error, warning and success colours.
    auto colours =
        x.cardinals(x.property(tray, x.atom("_NET_SYSTEM_TRAY_COLORS"), 12), "_NET_SYSTEM_TRAY_COLORS", tray);
    if (!colours || colours->size() < 3) return std::nullopt;
    std::array<double, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) rgb[i] = std::min((*colours)[i], 65535u) / 65535.0;
    return rgb;
}

}  // namespace ordalux
