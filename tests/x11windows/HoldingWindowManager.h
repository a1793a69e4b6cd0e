#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace ordalux::x11test {

// A window manager that maps and places the windows as asked, on a connection of its own, but
// keeps one window's requests to be placed until the test says: the answer to a move comes late.
class HoldingWindowManager {
  public:
    explicit HoldingWindowManager(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* taken =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        ready_ = taken == nullptr;  // refused while another manager holds the screen
        std::free(taken);
        const char* name = "ORDALUX_TEST_CAUGHT_UP";
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        caughtUp_ = reply ? reply->atom : XCB_NONE;
        std::free(reply);
    }
    ~HoldingWindowManager() { xcb_disconnect(c_); }
    HoldingWindowManager(const HoldingWindowManager&) = delete;
    HoldingWindowManager& operator=(const HoldingWindowManager&) = delete;

    bool ready() const { return ready_; }
    xcb_atom_t caughtUpAtom() const { return caughtUp_; }

    // Answers what the program asked since the last look: maps what it shows, places what it
    // moves or resizes, but for the held window's places, kept in order.
    void serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_MAP_REQUEST) {
                xcb_map_window(c_, reinterpret_cast<xcb_map_request_event_t*>(event)->window);
            } else if (type == XCB_CONFIGURE_REQUEST) {
                const auto& asked = *reinterpret_cast<xcb_configure_request_event_t*>(event);
                if (asked.window == held_)
                    waiting_.push_back(asked);
                else
                    place(asked);
            }
            std::free(event);
        }
        xcb_flush(c_);
    }
    void hold(xcb_window_t window) { held_ = window; }
    // Lists `windows` as the ones it manages (_NET_CLIENT_LIST), for what the program reads of them.
    void list(const std::vector<xcb_window_t>& windows) {
        const char* name = "_NET_CLIENT_LIST";
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (!reply) return;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, reply->atom, XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(windows.size()), windows.data());
        std::free(reply);
        xcb_flush(c_);
    }
    std::size_t waiting() const { return waiting_.size(); }
    // Places the held window as first asked, then sends `to` (one of the program's windows) a
    // message that reaches the program after what that told it.
    void answerFirstThenTell(xcb_window_t to) {
        place(waiting_.front());
        waiting_.pop_front();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = to;
        message.type = caughtUp_;
        xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }
    // Places the held window as asked since, done on the server once this returns.
    void answerTheRest() {
        for (; !waiting_.empty(); waiting_.pop_front()) place(waiting_.front());
        held_ = XCB_NONE;
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

  private:
    void place(const xcb_configure_request_event_t& asked) {
        // The place and size asked for; the stacking is left as it is.
        std::uint32_t values[5];
        std::size_t n = 0;
        const std::uint16_t mask =
            asked.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH);
        if (mask & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<std::uint32_t>(asked.x);
        if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<std::uint32_t>(asked.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = asked.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = asked.height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = asked.border_width;
        xcb_configure_window(c_, asked.window, mask, values);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t caughtUp_ = XCB_NONE;
    bool ready_ = false;
    xcb_window_t held_ = XCB_NONE;
    std::deque<xcb_configure_request_event_t> waiting_;
};

}  // namespace ordalux::x11test
