#include "platform/x11/X11SelectionOwner.h"

#include <xcb/xfixes.h>

#include <cstdlib>

namespace ordalux {

X11SelectionOwner::X11SelectionOwner(X11Connection& connection, const std::string& prefix,
                                     const std::string& unwatched)
    : x_(connection) {
    selection_ = x_.atom(prefix + std::to_string(x_.screenNumber()));
    if (!x_.watchSelectionOwner(selection_)) x_.logOnce("no xfixes " + prefix, unwatched);
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
    read();
}

X11SelectionOwner::~X11SelectionOwner() { x_.removeEventHandler(handler_); }

void X11SelectionOwner::read() { active_ = x_.selectionOwner(selection_) != XCB_NONE; }

void X11SelectionOwner::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t notifyType = x_.selectionNotifyType();
    if (!notifyType || (event.response_type & 0x7F) != notifyType) return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != selection_) return;
    const bool was = active_;
    read();
    if (active_ != was && onChange) onChange(active_);
}

}  // namespace ordalux
