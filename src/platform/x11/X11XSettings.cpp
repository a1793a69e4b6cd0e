#include "platform/x11/X11XSettings.h"

#include <xcb/xfixes.h>

#include <cstdlib>

namespace ordalux {

namespace {
// More than any desktop publishes; a larger property is read as cut short.
constexpr std::uint32_t maxSettingsWords = 256 * 1024;
}  // namespace

X11XSettings::X11XSettings(X11Connection& connection) : x_(connection) {
    selection_ = x_.atom("_XSETTINGS_S" + std::to_string(x_.screenNumber()));
    property_ = x_.atom(settingsProperty);
    manager_ = x_.atom("MANAGER");
    // XFIXES tells of every change of the manager; without it a new manager announces itself
    // on the root window (MANAGER) and an old one's window is seen destroyed.
    x_.watchSelectionOwner(selection_);
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
    readOwner();
}

X11XSettings::~X11XSettings() { x_.removeEventHandler(handler_); }

bool X11XSettings::reducesMotion() const {
    const auto animations = table_.integer("Gtk/EnableAnimations");
    return animations && *animations == 0;
}

void X11XSettings::readOwner() {
    const xcb_window_t owner = x_.selectionOwner(selection_);
    if (owner != owner_ && owner != XCB_NONE) {
        // Watched before it is read, so that no change falls between.
        x_.watchWindow(owner);
    }
    owner_ = owner;
    readSettings();
}

void X11XSettings::readSettings() {
    table_ = {};
    if (owner_ == XCB_NONE) return;
    xcb_generic_error_t* error = nullptr;
    auto reply = xcb_get_property_reply(
        x_.xcb(), xcb_get_property(x_.xcb(), 0, owner_, property_, property_, 0, maxSettingsWords), &error);
    x_.collectQueued();
    std::free(error);
    if (!reply) return;  // the manager went meanwhile: its end is reported next
    XSettings::Refusal refusal;
    if (reply->type == XCB_ATOM_NONE) {
        refusal = XSettings::Refusal::plain("its manager publishes none");
    } else if (reply->type != property_ || reply->format != 8) {
        refusal = XSettings::Refusal::plain("the property has another type");
    } else if (reply->bytes_after > 0) {
        refusal = XSettings::Refusal::plain("the property is too long");
    } else {
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
        if (auto table = XSettings::parse(data, length, &refusal)) table_ = std::move(*table);
    }
    std::free(reply);
    // Any X client may rewrite the table as often as it likes, with other numbers each time:
    // once per kind of fault, or the log and what is remembered would grow with every write.
    if (!refusal.why.empty())
        x_.logOnce(std::string("xsettings ") + refusal.kind,
                   "x11: the desktop's settings (XSETTINGS) are not read: " + refusal.why);
}

void X11XSettings::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (owner_ != XCB_NONE && p.window == owner_ && p.atom == property_) readSettings();
        return;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        if (owner_ != XCB_NONE && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_)
            readOwner();
        return;
    }
    if (type == XCB_CLIENT_MESSAGE) {
        const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (m.window == x_.root() && m.format == 32 && m.type == manager_ && m.data.data32[1] == selection_)
            readOwner();
        return;
    }
    const std::uint8_t notifyType = x_.selectionNotifyType();
    if (notifyType && type == notifyType &&
        reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).selection == selection_)
        readOwner();
}

}  // namespace ordalux
