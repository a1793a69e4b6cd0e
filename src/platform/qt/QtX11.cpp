#include "platform/qt/QtX11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWindow>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <span>

#include "platform/qt/ScreenCoordinates.h"

namespace ordalux::QtX11 {

namespace {

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the running window manager lists `hint` among the hints it supports.
bool windowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t hint) {
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
        nullptr);
    if (!reply) return false;
    bool found = false;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const std::span hints(
            static_cast<const xcb_atom_t*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)) / sizeof(xcb_atom_t));
        for (xcb_atom_t listed : hints) found = found || listed == hint;
    }
    std::free(reply);
    return found;
}

// The server tells of a window covered whole only a client that selects visibility changes on
// it: the first watch of a window asks for them, and this filter hands on each answer.
class VisibilityFilter final : public QAbstractNativeEventFilter {
  public:
    static VisibilityFilter& shared() {
        static VisibilityFilter* filter = [] {
            auto* made = new VisibilityFilter;  // lives as long as the process
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *filter;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        const auto found = windows_.find(visibility->window);
        if (found != windows_.end() && found->second.window)
            found->second.changed(found->second.window, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
        return false;  // Qt has no use for it, but others may
    }

    void add(xcb_connection_t* connection, QWindow* window, std::function<void(QWindow*, bool)> changed) {
        std::erase_if(windows_, [](const auto& entry) { return entry.second.window.isNull(); });
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (windows_.contains(id)) return;
        windows_[id] = {window, std::move(changed)};
        // Added to what Qt selected, which stays as it was.
        auto* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
        if (!attributes) return;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }

  private:
    struct Watched {
        QPointer<QWindow> window;
        std::function<void(QWindow*, bool)> changed;
    };
    std::map<xcb_window_t, Watched> windows_;
};

}  // namespace

bool active() { return qtConnection() != nullptr; }

std::uint32_t atom(std::string_view name) {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return XCB_ATOM_NONE;
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

bool startWindowManagerMove(QWindow* window, QPoint pressedAt) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t moveResize = atom("_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE || !windowManagerSupports(connection, root, moveResize)) return false;
    // The manager counts in the server's pixels.
    const QPointF pixels = DesktopSpace::current().toRoot(QPointF(pressedAt));
    const QPoint native(static_cast<int>(std::lround(pixels.x())), static_cast<int>(std::lround(pixels.y())));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize;
    message.data.data32[0] = static_cast<std::uint32_t>(native.x());
    message.data.data32[1] = static_cast<std::uint32_t>(native.y());
    message.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1;  // asked for by an application
    // The button's implicit grab is ours until released: the manager can take the pointer only
    // once it is let go.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

std::optional<QMargins> frameExtents(QWindow* window) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window || !window->handle()) return std::nullopt;
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    auto* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()),
                                                extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr);
    if (!reply) return std::nullopt;
    std::optional<QMargins> found;
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 16) {
        const auto* side =
            static_cast<const std::uint32_t*>(xcb_get_property_value(reply));  // left, right, top, bottom
        const qreal ratio = window->devicePixelRatio();
        const auto units = [ratio](std::uint32_t pixels) {
            return static_cast<int>(std::lround(pixels / ratio));
        };
        found = QMargins(units(side[0]), units(side[2]), units(side[1]), units(side[3]));
    }
    std::free(reply);
    return found;
}

std::optional<QRect> areaNow(QWindow* window) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window || !window->handle()) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    auto* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    std::optional<QRect> found;
    if (size && place) {
        const QPointF at = DesktopSpace::current().fromRoot(QPointF(place->dst_x, place->dst_y));
        const qreal ratio = window->devicePixelRatio();
        found = QRect(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())),
                      static_cast<int>(std::lround(size->width / ratio)),
                      static_cast<int>(std::lround(size->height / ratio)));
    }
    std::free(size);
    std::free(place);
    return found;
}

void watchFullyObscured(QWindow* window, std::function<void(QWindow*, bool)> changed) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window || !window->handle()) return;
    VisibilityFilter::shared().add(connection, window, std::move(changed));
}

}  // namespace ordalux::QtX11
