#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "x11windows/TestWindowManager.h"

namespace ordalux::x11test {

// A window manager that maps and places the windows as asked, on a connection of its own, but
// keeps one window's requests to be placed until the test says: the answer to a move comes late.
class HoldingWindowManager : public TestWindowManager {
  public:
    explicit HoldingWindowManager(const std::string& display) : TestWindowManager(display) {}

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
                    configureAsAsked(asked);
            }
            std::free(event);
        }
        xcb_flush(c_);
    }
    void hold(xcb_window_t window) { held_ = window; }
    // Lists `windows` as the ones it manages (_NET_CLIENT_LIST), for what the program reads of them.
    void list(const std::vector<xcb_window_t>& windows) {
        const xcb_atom_t clients = atom("_NET_CLIENT_LIST");
        if (clients == XCB_NONE) return;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, clients, XCB_ATOM_WINDOW, 32,
                            static_cast<std::uint32_t>(windows.size()), windows.data());
        xcb_flush(c_);
    }
    std::size_t waiting() const { return waiting_.size(); }
    // Places the held window as first asked, then sends `to` (one of the program's windows) a
    // message that reaches the program after what that told it.
    void answerFirstThenTell(xcb_window_t to) {
        configureAsAsked(waiting_.front());
        waiting_.pop_front();
        tellCaughtUp(to);
    }
    // Places the held window as asked since, done on the server once this returns.
    void answerTheRest() {
        for (; !waiting_.empty(); waiting_.pop_front()) configureAsAsked(waiting_.front());
        held_ = XCB_NONE;
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

  private:
    xcb_window_t held_ = XCB_NONE;
    std::deque<xcb_configure_request_event_t> waiting_;
};

}  // namespace ordalux::x11test
