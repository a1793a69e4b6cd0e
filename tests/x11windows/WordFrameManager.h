#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMargins>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace ordalux::x11test {

// A window manager of the test's own that frames windows in word only: it maps a window where
// the window asked to be, neither moving it nor putting it in a frame window, and says the frame
// it gives it (_NET_FRAME_EXTENTS), so that the program hears nothing from it but the map, as
// from a window manager whose ConfigureNotify comes late. It maps a window only when the test
// says, and does every move and resize the program asks for. It runs on a connection of its own,
// in the test's thread: it acts only when `serve` is called.
class WordFrameManager {
  public:
    explicit WordFrameManager(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* taken =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        ready_ = taken == nullptr;  // refused while another manager holds the screen
        std::free(taken);
        extents_ = atom("_NET_FRAME_EXTENTS");
        caughtUp_ = atom("ORDALUX_TEST_CAUGHT_UP");
        // Says that it states its windows' frames: Qt reads them then, once it hears of a move.
        const xcb_atom_t supported[] = {extents_};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1,
                            supported);
        xcb_flush(c_);
    }
    ~WordFrameManager() { xcb_disconnect(c_); }
    WordFrameManager(const WordFrameManager&) = delete;
    WordFrameManager& operator=(const WordFrameManager&) = delete;

    bool ready() const { return ready_; }
    xcb_atom_t caughtUpAtom() const { return caughtUp_; }
    xcb_atom_t frameExtentsAtom() const { return extents_; }

    // Does what has come: each move and resize asked for at once; each map asked for is held.
    void serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_CONFIGURE_REQUEST) {
                configure(*reinterpret_cast<xcb_configure_request_event_t*>(event));
            } else if (type == XCB_MAP_REQUEST) {
                asked_.insert(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
            }
            std::free(event);
        }
        xcb_flush(c_);
    }
    // Whether the program has asked for `window` to be mapped and the map is held.
    bool mapAsked(xcb_window_t window) {
        serve();
        return asked_.count(window) != 0;
    }
    // Sends `to` (one of the program's windows) a message that reaches the program after whatever
    // the manager has done so far.
    void tellWhenCaughtUp(xcb_window_t to) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = to;
        message.type = caughtUp_;
        xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }
    // Says the frame round `window`, then maps it where it is.
    void frameAndMap(xcb_window_t window, QMargins frame) {
        const std::uint32_t sides[] = {
            static_cast<std::uint32_t>(frame.left()), static_cast<std::uint32_t>(frame.right()),
            static_cast<std::uint32_t>(frame.top()), static_cast<std::uint32_t>(frame.bottom())};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, extents_, XCB_ATOM_CARDINAL, 32, 4, sides);
        xcb_map_window(c_, window);
        asked_.erase(window);
        xcb_flush(c_);
    }

  private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }
    // Moves and resizes the window as asked; its stacking is left alone.
    void configure(const xcb_configure_request_event_t& asked) {
        const std::uint16_t taken = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                    XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH;
        const std::uint16_t mask = asked.value_mask & taken;
        std::uint32_t values[5];
        int n = 0;
        if (mask & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<std::uint32_t>(asked.x);
        if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<std::uint32_t>(asked.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = asked.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = asked.height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = asked.border_width;
        if (mask) xcb_configure_window(c_, asked.window, mask, values);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t extents_ = XCB_NONE;
    xcb_atom_t caughtUp_ = XCB_NONE;
    bool ready_ = false;
    std::set<xcb_window_t> asked_;
};

// Takes the manager's message once Qt reaches it: Qt has handled every event before it.
class CaughtUp final : public QAbstractNativeEventFilter {
  public:
    explicit CaughtUp(xcb_atom_t type) : type_(type) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CaughtUp() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    CaughtUp(const CaughtUp&) = delete;
    CaughtUp& operator=(const CaughtUp&) = delete;
    bool reached = false;

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override {
        if (kind != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE ||
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type != type_)
            return false;
        reached = true;
        return true;
    }

  private:
    xcb_atom_t type_;
};

// Keeps from Qt, while it lives, the notices that the frame said round `window` changed: Qt
// rereads the frame on such a notice, and on a busy connection the notice may come only after the
// program has looked at the window on the screen.
class FrameNoticesHeld final : public QAbstractNativeEventFilter {
  public:
    FrameNoticesHeld(xcb_window_t window, xcb_atom_t extents) : window_(window), extents_(extents) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameNoticesHeld() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    FrameNoticesHeld(const FrameNoticesHeld&) = delete;
    FrameNoticesHeld& operator=(const FrameNoticesHeld&) = delete;

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override {
        if (kind != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        return notice->window == window_ && notice->atom == extents_;
    }

  private:
    xcb_window_t window_;
    xcb_atom_t extents_;
};

}  // namespace ordalux::x11test
