#include "platform/x11/X11Compositing.h"

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace ordalux {

X11Compositing::X11Compositing(X11Connection& connection) : x_(connection) {
    selection_ = x_.atom("_NET_WM_CM_S" + std::to_string(x_.screenNumber()));
    if (!x_.watchSelectionOwner(selection_))
        x_.logOnce("no xfixes",
                   "x11: the X server has no XFIXES; a compositor that starts or ends later is not noticed");
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
    read();
}

X11Compositing::~X11Compositing() { x_.removeEventHandler(handler_); }

void X11Compositing::read() { active_ = x_.selectionOwner(selection_) != XCB_NONE; }

void X11Compositing::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t notifyType = x_.selectionNotifyType();
    if (!notifyType || (event.response_type & 0x7F) != notifyType) return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != selection_) return;
    const bool was = active_;
    read();
    if (active_ != was && onChange) onChange(active_);
}

}  // namespace ordalux
