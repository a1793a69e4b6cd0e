#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/X11Connection.h"

namespace ordalux::x11test {

// What the window manager says of the program's windows, read over a connection of the test's own.
class Desk {
  public:
    explicit Desk(const std::string& display) : x_(X11Connection::open(display)) {}
    bool ready() const { return x_ != nullptr; }

    std::vector<std::uint32_t> rootWindows(const char* property) {
        auto value = x_->property(x_->root(), x_->atom(property));
        return value ? value->cardinals() : std::vector<std::uint32_t>{};
    }
    // The managed windows, bottom to top.
    std::vector<std::uint32_t> stacking() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }
    std::optional<std::uint32_t> active() {
        auto windows = rootWindows("_NET_ACTIVE_WINDOW");
        if (windows.empty()) return std::nullopt;
        return windows.front();
    }
    std::optional<std::uint32_t> transientFor(std::uint32_t window) {
        auto value = x_->property(window, XCB_ATOM_WM_TRANSIENT_FOR);
        if (!value || value->cardinals().empty()) return std::nullopt;
        return value->cardinals().front();
    }
    // The window's own area on the screen, as the server has it now.
    std::optional<QRect> area(std::uint32_t window) {
        xcb_connection_t* c = x_->xcb();
        auto* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, x_->root(), 0, 0), nullptr);
        std::optional<QRect> found;
        if (size && place) found = QRect(place->dst_x, place->dst_y, size->width, size->height);
        std::free(size);
        std::free(place);
        return found;
    }
    // Whether `upper` lies above `lower` in the stacking order.
    bool above(std::uint32_t upper, std::uint32_t lower) {
        auto order = stacking();
        auto u = std::find(order.begin(), order.end(), upper),
             l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }

    // The window with the frame the window manager put round it, from its frame extents; nothing
    // until it has framed it with a title bar.
    std::optional<QRect> framed(std::uint32_t window) {
        auto extents = x_->property(window, x_->atom("_NET_FRAME_EXTENTS"));
        const auto e =
            extents ? extents->cardinals() : std::vector<std::uint32_t>{};  // left, right, top, bottom
        auto own = area(window);
        if (e.size() != 4 || e[2] == 0 || !own) return std::nullopt;
        return own->marginsAdded(QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]),
                                          static_cast<int>(e[1]), static_cast<int>(e[3])));
    }

    // Whether the window manager has let go of the window: it is a child of the root again.
    bool released(std::uint32_t window) {
        xcb_connection_t* c = x_->xcb();
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        const bool free = tree && tree->parent == x_->root();
        std::free(tree);
        return free;
    }
    // Moves a window that the window manager does not hold, the request going straight through.
    void moveUnheld(std::uint32_t window, QPoint to) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x()),
                                        static_cast<std::uint32_t>(to.y())};
        xcb_configure_window(x_->xcb(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(x_->xcb());
    }

  private:
    std::unique_ptr<X11Connection> x_;
};

}  // namespace ordalux::x11test
