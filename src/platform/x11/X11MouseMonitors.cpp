#include "platform/x11/X11MouseMonitors.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <vector>

namespace ordalux {

X11MouseMonitors::X11MouseMonitors(X11Connection& connection, X11Monitors& monitors)
    : x_(connection), monitors_(monitors) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x_.xcb(), &xcb_input_id);
    if (ext && ext->present) {
        auto version =
            xcb_input_xi_query_version_reply(x_.xcb(), xcb_input_xi_query_version(x_.xcb(), 2, 2), nullptr);
        available_ = version && version->major_version >= 2;
        std::free(version);
        x_.collectQueued();
        opcode_ = ext->major_opcode;
    }
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11MouseMonitors::~X11MouseMonitors() {
    x_.removeEventHandler(handler_);
    if (selected_) select(false);
}

Point X11MouseMonitors::mouseLocation() {
    auto reply = xcb_query_pointer_reply(x_.xcb(), xcb_query_pointer(x_.xcb(), x_.root()), nullptr);
    x_.collectQueued();
    if (!reply) return Point{};
    const Point origin = monitors_.origin();
    Point at{static_cast<double>(reply->root_x) - origin.x, static_cast<double>(reply->root_y) - origin.y};
    std::free(reply);
    return at;
}

void X11MouseMonitors::select(bool on) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits =
        on ? (XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE) : 0;
    xcb_input_xi_select_events(x_.xcb(), x_.root(), 1, &mask.head);
    x_.flush();
    selected_ = on;
}

std::optional<MouseMonitors::MonitorToken> X11MouseMonitors::addGlobalMonitor(
    std::uint64_t mask, std::function<void(MouseEventType)> handler) {
    if (!available_) {
        x_.logOnce("xinput2-missing", "x11: the server has no XInput 2; mouse monitors are not available");
        return std::nullopt;
    }
    const MonitorToken token = next_++;
    monitorsByToken_.emplace(token, Monitor{mask, std::move(handler)});
    if (!selected_) select(true);
    return token;
}

void X11MouseMonitors::removeMonitor(MonitorToken token) {
    monitorsByToken_.erase(token);
    if (monitorsByToken_.empty() && selected_) select(false);
}

void X11MouseMonitors::onEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7F) != XCB_GE_GENERIC || monitorsByToken_.empty()) return;
    const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    if (ge.extension != opcode_) return;
    MouseEventType type;
    if (ge.event_type == XCB_INPUT_RAW_BUTTON_PRESS)
        type = MouseEventType::leftMouseDown;
    else if (ge.event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
        type = MouseEventType::leftMouseUp;
    else
        return;
    if (reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event).detail != 1) return;
    // A handler may remove monitors: call a copy of those that want the event.
    std::vector<std::function<void(MouseEventType)>> wanting;
    for (const auto& [token, m] : monitorsByToken_)
        if (m.mask & mouseEventMask(type)) wanting.push_back(m.handler);
    for (auto& h : wanting) h(type);
}

}  // namespace ordalux
