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
    caughtUpHandler_ = x_.addCaughtUpHandler([this] { readStale(); });
    // At the start the table is read at once, before anything asks for it.
    readOwner();
    if (settingsStale_) {
        settingsStale_ = false;
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_get_property_reply(x_.xcb(), requestSettings(), &error);
        x_.collectQueued();
        std::free(error);
        takeSettings(reply);
        std::free(reply);
    }
}

X11XSettings::~X11XSettings() {
    x_.removeEventHandler(handler_);
    x_.removeCaughtUpHandler(caughtUpHandler_);
}

bool X11XSettings::reducesMotion() const {
    const auto animations = table_.integer("Gtk/EnableAnimations");
    return animations && *animations == 0;
}

void X11XSettings::readStale() {
    if (ownerStale_) readOwner();
    // One read at a time: a change during a read is read after it.
    if (!settingsStale_ || reading_) return;
    settingsStale_ = false;
    const xcb_window_t owner = owner_;
    std::weak_ptr<bool> alive = alive_;
    x_.takeReplyLater(requestSettings().sequence, [this, alive, owner](void* reply, xcb_generic_error_t*) {
        if (alive.expired()) return;
        reading_ = false;
        // A reply from a manager gone meanwhile says nothing; its successor's is asked next.
        if (owner == owner_) takeSettings(static_cast<xcb_get_property_reply_t*>(reply));
    });
    reading_ = true;
}

void X11XSettings::readOwner() {
    ownerStale_ = false;
    const xcb_window_t owner = x_.selectionOwner(selection_);
    if (owner != owner_ && owner != XCB_NONE) {
        // Watched before it is read, so that no change falls between.
        x_.watchWindow(owner);
    }
    owner_ = owner;
    if (owner_ == XCB_NONE) table_ = {};
    settingsStale_ = owner_ != XCB_NONE;
}

xcb_get_property_cookie_t X11XSettings::requestSettings() {
    ++reads_;
    return xcb_get_property(x_.xcb(), 0, owner_, property_, property_, 0, maxSettingsWords);
}

void X11XSettings::takeSettings(const xcb_get_property_reply_t* reply) {
    table_ = {};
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
        if (owner_ != XCB_NONE && p.window == owner_ && p.atom == property_) settingsStale_ = true;
        return;
    }
    if (type == XCB_DESTROY_NOTIFY) {
        if (owner_ != XCB_NONE && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_)
            ownerStale_ = true;
        return;
    }
    if (type == XCB_CLIENT_MESSAGE) {
        const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (m.window == x_.root() && m.format == 32 && m.type == manager_ && m.data.data32[1] == selection_)
            ownerStale_ = true;
        return;
    }
    const std::uint8_t notifyType = x_.selectionNotifyType();
    if (notifyType && type == notifyType &&
        reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event).selection == selection_)
        ownerStale_ = true;
}

}  // namespace ordalux
