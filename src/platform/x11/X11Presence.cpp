#include "platform/x11/X11Presence.h"

#include <unistd.h>
#include <xcb/xfixes.h>

#include <cstdlib>

#include "core/base/AppLog.h"

namespace ordalux {

namespace {

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace

std::string X11Presence::selectionName(int screen, int slot) {
    std::string name = "_ORDALUX_S";
    name += std::to_string(screen);
    if (slot > 0) {
        name += '_';
        name += std::to_string(slot + 1);
    }
    return name;
}

X11Presence::X11Presence(X11Connection& connection) : x_(connection), hostName_(hostName()) {
    following_ = true;
    for (int slot = 0; slot < slotCount; ++slot) {
        selections_.push_back(x_.atom(selectionName(x_.screenNumber(), slot)));
        following_ = x_.watchSelectionOwner(selections_.back()) && following_;
    }
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
    refresh();
}

X11Presence::~X11Presence() {
    x_.removeEventHandler(handler_);
    // The server gives up the selection with its owner.
    if (window_ != XCB_NONE) {
        xcb_destroy_window(x_.xcb(), window_);
        x_.flush();
    }
}

bool X11Presence::claim(const std::string& identifier) {
    if (window_ == XCB_NONE) {
        window_ = xcb_generate_id(x_.xcb());
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(x_.xcb(), XCB_COPY_FROM_PARENT, window_, x_.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(x_.xcb(), XCB_PROP_MODE_REPLACE, window_, x_.atom(X11Atom::NET_WM_PID),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(x_.xcb(), XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(hostName_.size()),
                            hostName_.data());
        xcb_change_property(x_.xcb(), XCB_PROP_MODE_REPLACE, window_, x_.atom(identifierProperty),
                            x_.atom(X11Atom::UTF8_STRING), 8, static_cast<std::uint32_t>(identifier.size()),
                            identifier.data());
        static constexpr char name[] = "Ordalux";
        xcb_change_property(x_.xcb(), XCB_PROP_MODE_REPLACE, window_, x_.atom(X11Atom::NET_WM_NAME),
                            x_.atom(X11Atom::UTF8_STRING), 8, sizeof name - 1, name);
    }
    const bool taken = takeFreeSlot();
    if (refresh() && onChange) onChange();
    return taken;
}

bool X11Presence::takeFreeSlot() {
    slot_.reset();
    for (int slot = 0; slot < slotCount; ++slot) {
        const xcb_atom_t selection = selections_[static_cast<std::size_t>(slot)];
        const xcb_window_t owner = x_.selectionOwner(selection);
        if (owner != XCB_NONE && owner != window_) continue;
        xcb_set_selection_owner(x_.xcb(), window_, selection, XCB_CURRENT_TIME);
        // Another copy may have taken it in between: the server says who won.
        if (x_.selectionOwner(selection) != window_) continue;
        slot_ = slot;
        // As a manager selection's new owner tells the clients that wait for one.
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = x_.root();
        m.type = x_.atom("MANAGER");
        m.data.data32[0] = XCB_CURRENT_TIME;
        m.data.data32[1] = selection;
        m.data.data32[2] = window_;
        xcb_send_event(x_.xcb(), 0, x_.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        x_.flush();
        return true;
    }
    x_.logOnce("presence slots full", "x11: " + std::to_string(slotCount) +
                                          " copies of the program already run on this display; this one "
                                          "is not seen by the others");
    return false;
}

X11Presence::Copy X11Presence::describe(xcb_window_t owner) {
    Copy copy;
    copy.owner = owner;
    auto pidCookie = x_.requestProperty(owner, x_.atom(X11Atom::NET_WM_PID), 1);
    auto machineCookie = x_.requestProperty(owner, XCB_ATOM_WM_CLIENT_MACHINE, 64);
    auto identifierCookie = x_.requestProperty(owner, x_.atom(identifierProperty), 64);
    const auto pid = x_.takeProperty(pidCookie);
    const auto machine = x_.takeProperty(machineCookie);
    const auto identifier = x_.takeProperty(identifierCookie);
    if (identifier && identifier->format == 8) copy.identifier = identifier->text();
    // A process number means something only on the machine that gave it.
    const bool local = machine && machine->format == 8 && machine->text() == hostName_;
    if (local && pid && pid->format == 32 && pid->type == XCB_ATOM_CARDINAL) {
        const auto items = pid->cardinals();
        if (!items.empty() && items[0] > 0 && items[0] <= 0x7FFFFFFFu) copy.pid = static_cast<Pid>(items[0]);
    }
    return copy;
}

bool X11Presence::refresh() {
    std::vector<xcb_get_selection_owner_cookie_t> cookies;
    for (xcb_atom_t selection : selections_) cookies.push_back(xcb_get_selection_owner(x_.xcb(), selection));
    std::vector<xcb_window_t> owners;
    for (auto cookie : cookies) {
        auto reply = xcb_get_selection_owner_reply(x_.xcb(), cookie, nullptr);
        if (reply && reply->owner != XCB_NONE && reply->owner != window_) owners.push_back(reply->owner);
        std::free(reply);
    }
    x_.collectQueued();
    std::vector<Copy> now;
    for (xcb_window_t owner : owners) now.push_back(describe(owner));
    if (now == others_) return false;
    others_ = std::move(now);
    return true;
}

const std::vector<X11Presence::Copy>& X11Presence::others() {
    // Without XFIXES no event tells of a change: look each time.
    if (!following_) refresh();
    return others_;
}

void X11Presence::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_SELECTION_CLEAR && window_ != XCB_NONE) {
        // A copy that started at the same moment took this one's slot: take another.
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        if (clear.owner != window_ || !slot_ ||
            clear.selection != selections_[static_cast<std::size_t>(*slot_)])
            return;
        takeFreeSlot();
        if (refresh() && onChange) onChange();
        return;
    }
    if (type == XCB_SELECTION_REQUEST) {
        // Nothing is served through these selections: refuse, so that no requester waits.
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        if (window_ == XCB_NONE || request.owner != window_) return;
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = request.time;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = XCB_ATOM_NONE;
        xcb_send_event(x_.xcb(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&answer));
        x_.flush();
        return;
    }
    const std::uint8_t notifyType = x_.selectionNotifyType();
    if (!notifyType || type != notifyType) return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    bool ours = false;
    for (xcb_atom_t selection : selections_) ours = ours || notify.selection == selection;
    if (ours && refresh() && onChange) onChange();
}

}  // namespace ordalux
