#include "platform/x11/X11Connection.h"

#include <poll.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

#include "core/base/AppLog.h"
#include "platform/x11/X11Text.h"

namespace ordalux {

namespace {

constexpr const char* atomNames[] = {
    "UTF8_STRING",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",
    "_NET_CURRENT_DESKTOP",
    "_NET_WORKAREA",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_DESKTOP",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_MOVERESIZE_WINDOW",
    "_NET_RESTACK_WINDOW",
    "_GTK_APPLICATION_ID",
    "EDID",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "_NET_CLOSE_WINDOW",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
};
static_assert(std::size(atomNames) == static_cast<std::size_t>(X11Atom::count));

const char* errorName(std::uint8_t code) {
    switch (code) {
        case XCB_WINDOW:
            return "BadWindow";
        case XCB_MATCH:
            return "BadMatch";
        case XCB_VALUE:
            return "BadValue";
        case XCB_ATOM:
            return "BadAtom";
        case XCB_DRAWABLE:
            return "BadDrawable";
        case XCB_ACCESS:
            return "BadAccess";
        case XCB_ALLOC:
            return "BadAlloc";
        case XCB_LENGTH:
            return "BadLength";
        case XCB_IMPLEMENTATION:
            return "BadImplementation";
        default:
            return "X error";
    }
}

// Calls every handler by its id; a handler may remove itself or others, so a copy of the ids
// is walked.
template <typename Handlers, typename... Args>
void callEach(const Handlers& handlers, const Args&... args) {
    std::vector<int> ids;
    for (const auto& [id, h] : handlers) ids.push_back(id);
    for (int id : ids) {
        auto it = handlers.find(id);
        if (it != handlers.end()) it->second(args...);
    }
}

}  // namespace

std::vector<std::uint32_t> X11Property::cardinals() const {
    std::vector<std::uint32_t> out;
    if (format != 32) return out;
    out.resize(bytes.size() / 4);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

std::unique_ptr<X11Connection> X11Connection::open(const std::string& displayName, std::string* error) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        if (error)
            *error = "cannot connect to the X server " +
                     (displayName.empty() ? std::string("$DISPLAY") : displayName);
        xcb_disconnect(c);
        return nullptr;
    }
    auto conn = std::unique_ptr<X11Connection>(new X11Connection(c, screenNumber));
    if (!conn->screen_) {
        if (error) *error = "the X server has no screen " + std::to_string(screenNumber);
        return nullptr;
    }
    return conn;
}

bool X11Connection::serverAnswers(const std::string& displayName) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
    bool answers = !xcb_connection_has_error(c);
    if (answers) answers = screenNumber >= 0 && screenNumber < xcb_setup_roots_length(xcb_get_setup(c));
    xcb_disconnect(c);
    return answers;
}

X11Connection::X11Connection(xcb_connection_t* c, int screenNumber) : c_(c), screenNumber_(screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; it.rem && i < screenNumber; ++i) xcb_screen_next(&it);
    if (!it.rem) return;
    screen_ = it.data;
    root_ = screen_->root;

    // Intern every atom in one round of requests.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : atomNames)
        cookies.push_back(xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    for (auto cookie : cookies) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
        atoms_.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
        std::free(reply);
    }

    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
        randr && randr->present) {
        auto version = xcb_randr_query_version_reply(c_, xcb_randr_query_version(c_, 1, 5), nullptr);
        if (version && (version->major_version > 1 || version->minor_version >= 5))
            randrFirstEvent_ = randr->first_event;
        std::free(version);
    }
    if (const xcb_query_extension_reply_t* res = xcb_get_extension_data(c_, &xcb_res_id);
        res && res->present) {
        auto version = xcb_res_query_version_reply(c_, xcb_res_query_version(c_, 1, 2), nullptr);
        hasRes_ = version && (version->server_major > 1 || version->server_minor >= 2);
        std::free(version);
    }

    // The root tells of window-manager changes (properties) and of screen changes.
    const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &rootMask);
    refreshWindowManager();
}

X11Connection::~X11Connection() {
    if (barrier_ != XCB_NONE) xcb_destroy_window(c_, barrier_);
    xcb_disconnect(c_);
}

xcb_atom_t X11Connection::atom(const std::string& name) {
    auto it = extraAtoms_.find(name);
    if (it != extraAtoms_.end()) return it->second;
    auto reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    collectQueued();
    extraAtoms_.emplace(name, a);
    return a;
}

std::string X11Connection::atomName(xcb_atom_t a) {
    auto reply = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
    collectQueued();
    if (!reply) return "";
    std::string name(xcb_get_atom_name_name(reply),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

X11Connection::PropertyCookie X11Connection::requestProperty(xcb_window_t window, xcb_atom_t property,
                                                             std::uint32_t maxItems) {
    return xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems);
}

std::optional<X11Property> X11Connection::takeProperty(PropertyCookie cookie, bool* gone) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, &error);
    collectQueued();
    if (gone) *gone = error != nullptr || (reply == nullptr && broken());
    if (error) std::free(error);
    if (!reply) return std::nullopt;
    std::optional<X11Property> out;
    if (reply->type != XCB_ATOM_NONE) {
        out.emplace();
        out->type = reply->type;
        out->format = reply->format;
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        out->bytes.assign(data, data + xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return out;
}

std::optional<std::vector<std::uint32_t>> X11Connection::cardinals(const std::optional<X11Property>& p,
                                                                   const char* what, xcb_window_t window) {
    if (!p) return std::nullopt;
    if (p->format != 32) {
        logOnce(std::string("malformed ") + what, std::string("x11: ignoring ") + what + " of window " +
                                                      X11Text::hex(window) + ": format " +
                                                      std::to_string(p->format) + " instead of 32");
        return std::nullopt;
    }
    return p->cardinals();
}

void X11Connection::refreshWindowManager() {
    supported_.clear();
    ewmh_ = false;
    wmName_.clear();
    auto check =
        cardinals(property(root_, atom(X11Atom::NET_SUPPORTING_WM_CHECK)), "_NET_SUPPORTING_WM_CHECK", root_);
    if (check && !check->empty()) {
        // The check window must point at itself, or it is a leftover of a window manager gone.
        xcb_window_t wm = (*check)[0];
        auto self =
            cardinals(property(wm, atom(X11Atom::NET_SUPPORTING_WM_CHECK)), "_NET_SUPPORTING_WM_CHECK", wm);
        if (self && !self->empty() && (*self)[0] == wm) {
            ewmh_ = true;
            if (auto name = property(wm, atom(X11Atom::NET_WM_NAME)))
                wmName_ = X11Text::repairedUtf8(name->text());
        }
    }
    if (ewmh_) {
        if (auto list =
                cardinals(property(root_, atom(X11Atom::NET_SUPPORTED), 4096), "_NET_SUPPORTED", root_))
            supported_.insert(list->begin(), list->end());
    } else {
        logOnce("no ewmh",
                "x11: the window manager does not follow EWMH; windows are found through ICCCM and moved "
                "with configure requests");
    }
}

xcb_window_t X11Connection::selectionOwner(xcb_atom_t selection) {
    auto reply = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
    std::free(reply);
    collectQueued();
    return owner;
}

std::uint8_t X11Connection::selectionNotifyType() {
    if (!xfixesFirstEvent_) {
        xfixesFirstEvent_ = 0;
        if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_xfixes_id);
            ext && ext->present) {
            // The version must be asked before any other XFIXES request.
            auto version = xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 1, 0), nullptr);
            if (version)
                xfixesFirstEvent_ = static_cast<std::uint8_t>(ext->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            std::free(version);
        }
        collectQueued();
    }
    return *xfixesFirstEvent_;
}

bool X11Connection::watchSelectionOwner(xcb_atom_t selection) {
    if (!selectionNotifyType()) return false;
    xcb_xfixes_select_selection_input(c_, root_, selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    return true;
}

int X11Connection::addEventHandler(EventHandler handler) {
    int id = nextHandler_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void X11Connection::removeEventHandler(int id) { handlers_.erase(id); }

void X11Connection::collectQueued() {
    bool any = false;
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
        keep(e);
        any = true;
    }
    tellQueued(any);
}

void X11Connection::tellQueued(bool read) {
    if ((read || !queued_.empty() || !awaited_.empty()) && !dispatching_ && onEventsQueued) onEventsQueued();
}

void X11Connection::keep(xcb_generic_event_t* event) {
    queued_.emplace_back(event, std::free);
    ++eventsRead_;
    if (onEventRead) onEventRead(*event);
}

std::uint64_t X11Connection::pollSocket() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) keep(e);
    tellQueued(false);
    return eventsRead_;
}

bool X11Connection::dispatchPending(std::size_t limit) {
    if (dispatching_) return false;
    dispatching_ = true;
    // Events are read from the socket only as they are dispatched, so a flood stays in the
    // server's keeping rather than in this program's memory.
    const auto next = [this] {
        if (queued_.empty())
            if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) keep(e);
        return !queued_.empty();
    };
    std::size_t handled = 0;
    bool left = false;
    while (next()) {
        if (handled == limit) {
            left = true;
            break;
        }
        Event e = std::move(queued_.front());
        queued_.pop_front();
        dispatch(*e);
        ++handled;
    }
    takeArrivedReplies();
    if (!left) {
        callEach(caughtUpHandlers_);
        // Their requests' replies may have brought events along.
        collectQueued();
        left = !queued_.empty();
    }
    dispatching_ = false;
    return left;
}

void X11Connection::takeReplyLater(unsigned int sequence, ReplyTaker take) {
    awaited_.emplace_back(sequence, std::move(take));
    flush();
}

void X11Connection::takeArrivedReplies() {
    // Replies come in the order of their requests.
    while (!awaited_.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(c_, awaited_.front().first, &reply, &error) && !broken()) return;
        ReplyTaker take = std::move(awaited_.front().second);
        awaited_.pop_front();
        take(reply, error);
        std::free(reply);
        std::free(error);
    }
}

int X11Connection::addCaughtUpHandler(std::function<void()> handler) {
    int id = nextHandler_++;
    caughtUpHandlers_.emplace(id, std::move(handler));
    return id;
}

void X11Connection::removeCaughtUpHandler(int id) { caughtUpHandlers_.erase(id); }

void X11Connection::dispatch(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == 0) {
        reportError(reinterpret_cast<const xcb_generic_error_t&>(event), "a request without reply");
        return;
    }
    if (type == XCB_DESTROY_NOTIFY)
        forgetWindow(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (p.window == root_ &&
            (p.atom == atom(X11Atom::NET_SUPPORTING_WM_CHECK) || p.atom == atom(X11Atom::NET_SUPPORTED)))
            refreshWindowManager();
    }
    callEach(handlers_, event);
}

bool X11Connection::waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& match,
                                 std::chrono::microseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    flush();
    bool found = false;
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            keep(e);
            if (match(*e)) found = true;
        }
        if (found || broken()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) break;
        pollfd pfd{fd(), POLLIN, 0};
        int ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        // Below a millisecond, poll once more without waiting rather than oversleeping.
        if (::poll(&pfd, 1, ms) <= 0 && Clock::now() >= deadline) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                keep(e);
                if (match(*e)) found = true;
            }
            break;
        }
    }
    tellQueued(false);
    return found;
}

void X11Connection::watchWindow(xcb_window_t window) {
    if (!watched_.insert(window).second) return;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
}

void X11Connection::sync() {
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    collectQueued();
}

void X11Connection::sendToRoot(xcb_window_t window, xcb_atom_t type,
                               const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    for (std::size_t i = 0; i < data.size(); ++i) m.data.data32[i] = data[i];
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

bool X11Connection::syncWithWindowManager(std::chrono::milliseconds timeout) {
    if (!barrierAnswers_ || !ewmh_ || !wmSupports(X11Atom::NET_REQUEST_FRAME_EXTENTS) || broken())
        return false;
    if (barrier_ == XCB_NONE) {
        barrier_ = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, barrier_, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &mask);
    }
    sendToRoot(barrier_, atom(X11Atom::NET_REQUEST_FRAME_EXTENTS));
    const xcb_window_t barrier = barrier_;
    const xcb_atom_t extents = atom(X11Atom::NET_FRAME_EXTENTS);
    const bool answered = waitForEvent(
        [barrier, extents](const xcb_generic_event_t& e) {
            if ((e.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
            const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
            return p.window == barrier && p.atom == extents;
        },
        timeout);
    if (!answered) {
        // A late answer must not pass for the answer to a later request: never ask again.
        barrierAnswers_ = false;
        logOnce("no barrier",
                "x11: the window manager does not answer frame-extents requests; changes it makes "
                "are taken as done once it has been quiet for a moment");
    }
    return answered;
}

void X11Connection::logOnce(const std::string& key, const std::string& message) {
    if (logged_.contains(key)) return;
    // Keys are meant to be few (a kind of problem, not its numbers); should other programs
    // still find ever new ones, neither memory nor the log grows with them.
    if (logged_.size() >= maxLoggedOnceKeys) {
        if (!toldLoggedOnceFull_)
            AppLog::shared().log("x11: " + std::to_string(maxLoggedOnceKeys) +
                                 " kinds of problems logged; further ones are not logged in this run");
        toldLoggedOnceFull_ = true;
        return;
    }
    logged_.insert(key);
    AppLog::shared().log(message);
}

void X11Connection::reportError(const xcb_generic_error_t& error, const char* during) {
    const std::string kind = std::string(errorName(error.error_code)) + " (" +
                             std::to_string(error.error_code) + ") on request " +
                             std::to_string(error.major_code) + "." + std::to_string(error.minor_code);
    logOnce("error " + kind, "x11: " + kind + " during " + during + ", resource " +
                                 X11Text::hex(error.resource_id) + "; ignored");
}

}  // namespace ordalux
