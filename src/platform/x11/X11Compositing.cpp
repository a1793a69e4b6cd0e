#include "platform/x11/X11Compositing.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace ordalux {

X11Compositing::X11Compositing(X11Connection& connection) : x_(connection) {
    // The screen's number is the root's place among the screens.
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x_.xcb())); it.rem; xcb_screen_next(&it), ++screen)
        if (it.data->root == x_.root()) break;
    selection_ = x_.atom("_NET_WM_CM_S" + std::to_string(screen));
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x_.xcb(), &xcb_xfixes_id);
        ext && ext->present) {
        auto version =
            xcb_xfixes_query_version_reply(x_.xcb(), xcb_xfixes_query_version(x_.xcb(), 1, 0), nullptr);
        if (version) {
            xfixesFirstEvent_ = ext->first_event;
            xcb_xfixes_select_selection_input(x_.xcb(), x_.root(), selection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            std::free(version);
        }
        x_.collectQueued();
    }
    if (!xfixesFirstEvent_)
        x_.logOnce("no xfixes",
                   "x11: the X server has no XFIXES; a compositor that starts or ends later is not noticed");
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
    read();
}

X11Compositing::~X11Compositing() { x_.removeEventHandler(handler_); }

void X11Compositing::read() {
    auto reply =
        xcb_get_selection_owner_reply(x_.xcb(), xcb_get_selection_owner(x_.xcb(), selection_), nullptr);
    active_ = reply && reply->owner != XCB_NONE;
    std::free(reply);
    x_.collectQueued();
}

void X11Compositing::onEvent(const xcb_generic_event_t& event) {
    if (!xfixesFirstEvent_ || (event.response_type & 0x7F) != xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != selection_) return;
    const bool was = active_;
    read();
    if (active_ != was && onChange) onChange(active_);
}

}  // namespace ordalux
