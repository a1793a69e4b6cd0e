#pragma once

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMargins>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "x11windows/CaughtUp.h"
#include "x11windows/TestWindowManager.h"

namespace ordalux::x11test {

// A window manager of the test's own that frames windows in word only: it maps a window where
// the window asked to be, neither moving it nor putting it in a frame window, and says the frame
// it gives it (_NET_FRAME_EXTENTS), so that the program hears nothing from it but the map, as
// from a window manager whose ConfigureNotify comes late. It maps a window only when the test
// says, and does every move and resize the program asks for. It runs on a connection of its own,
// in the test's thread: it acts only when `serve` is called.
class WordFrameManager : public TestWindowManager {
  public:
    explicit WordFrameManager(const std::string& display) : TestWindowManager(display) {
        if (xcb_connection_has_error(c_)) return;
        extents_ = atom("_NET_FRAME_EXTENTS");
        // Says that it states its windows' frames: Qt reads them then, once it hears of a move.
        const xcb_atom_t supported[] = {extents_};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1,
                            supported);
        xcb_flush(c_);
    }
    xcb_atom_t frameExtentsAtom() const { return extents_; }

    // Does what has come: each move and resize asked for at once; each map asked for is held.
    void serve() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_CONFIGURE_REQUEST) {
                // Moves and resizes as asked; a request for the stacking alone is left unanswered.
                const auto& asked = *reinterpret_cast<xcb_configure_request_event_t*>(event);
                if (asked.value_mask & placeAndSize) configureAsAsked(asked);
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
    void tellWhenCaughtUp(xcb_window_t to) { tellCaughtUp(to); }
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
    xcb_atom_t extents_ = XCB_NONE;
    std::set<xcb_window_t> asked_;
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
