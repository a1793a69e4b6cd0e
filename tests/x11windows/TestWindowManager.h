#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ordalux::x11test {

// What a window manager of the test's own starts from: a connection of its own with the redirect
// taken on the root, and the atom of the message it sends the program to show that Qt has caught
// up with it (see CaughtUp.h). It acts only when the test calls it, in the test's thread.
class TestWindowManager {
  public:
    explicit TestWindowManager(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* taken =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        ready_ = taken == nullptr;  // refused while another manager holds the screen
        std::free(taken);
        caughtUp_ = atom("ORDALUX_TEST_CAUGHT_UP");
    }
    ~TestWindowManager() { xcb_disconnect(c_); }
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool ready() const { return ready_; }
    xcb_atom_t caughtUpAtom() const { return caughtUp_; }

  protected:
    // The parts of a configure request a manager does: the place and size; the stacking is left as it is.
    static constexpr std::uint16_t placeAndSize = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                  XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                                                  XCB_CONFIG_WINDOW_BORDER_WIDTH;

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }
    // Moves and resizes the window as asked (placeAndSize of it).
    void configureAsAsked(const xcb_configure_request_event_t& asked) {
        std::uint32_t values[5];
        std::size_t n = 0;
        const std::uint16_t mask = asked.value_mask & placeAndSize;
        if (mask & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<std::uint32_t>(asked.x);
        if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<std::uint32_t>(asked.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = asked.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = asked.height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = asked.border_width;
        xcb_configure_window(c_, asked.window, mask, values);
    }
    // Sends `to` (one of the program's windows) the caught-up message, after all this connection
    // has sent so far.
    void tellCaughtUp(xcb_window_t to) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = to;
        message.type = caughtUp_;
        xcb_send_event(c_, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;

  private:
    xcb_atom_t caughtUp_ = XCB_NONE;
    bool ready_ = false;
};

}  // namespace ordalux::x11test
