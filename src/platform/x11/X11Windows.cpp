#include "platform/x11/X11Windows.h"

#include <xcb/res.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/x11/X11Text.h"

namespace ordalux {

namespace {

template <typename T>
struct Reply {
    T* p = nullptr;
    xcb_generic_error_t* error = nullptr;
    ~Reply() {
        std::free(p);
        std::free(error);
    }
};

}  // namespace

X11Windows::X11Windows(X11Connection& connection, X11Monitors& monitors)
    : x_(connection), monitors_(monitors) {
    x_.onEventRead = [this](const xcb_generic_event_t& e) { forgetChanged(e); };
}

X11Windows::~X11Windows() { x_.onEventRead = nullptr; }

void X11Windows::forgetChanged(const xcb_generic_event_t& e) {
    // As soon as it is read, not when dispatched: reads in between must count from the new origin.
    if (monitors_.isDisplayChange(e)) monitors_.forgetOrigin();
    // A mouse button going down or up may start or end a move of any window by the window
    // manager, which tells of frames it moves only when it is done (if at all).
    if ((e.response_type & 0x7F) == XCB_GE_GENERIC) {
        invalidate();
        return;
    }
    xcb_window_t window = XCB_NONE;
    switch (e.response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<const xcb_configure_notify_event_t&>(e).window;
            break;
        case XCB_PROPERTY_NOTIFY:
            window = reinterpret_cast<const xcb_property_notify_event_t&>(e).window;
            break;
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<const xcb_map_notify_event_t&>(e).window;
            break;
        case XCB_UNMAP_NOTIFY:
            window = reinterpret_cast<const xcb_unmap_notify_event_t&>(e).window;
            break;
        case XCB_DESTROY_NOTIFY:
            window = reinterpret_cast<const xcb_destroy_notify_event_t&>(e).window;
            break;
        case XCB_REPARENT_NOTIFY:
            window = reinterpret_cast<const xcb_reparent_notify_event_t&>(e).window;
            break;
        default:
            break;
    }
    // The root's changes (client list, desktops, screen size) and anything unknown touch
    // every window's facts.
    if (window == XCB_NONE || window == x_.root()) {
        invalidate();
    } else {
        invalidate(window);
    }
}

void X11Windows::expireCache() {
    x_.pollSocket();
    const auto now = std::chrono::steady_clock::now();
    if (now - cacheTime_ > cacheLifetime) {
        invalidate();
        cacheTime_ = now;
    }
}

void X11Windows::beginFetch() {
    fetching_ = true;
    allChangedWhileFetching_ = false;
    changedWhileFetching_.clear();
}

std::vector<X11WindowFacts> X11Windows::read(const std::vector<xcb_window_t>& windows, unsigned) {
    expireCache();
    // Copied out first: the fetch below reads events, which may drop cached facts.
    std::vector<X11WindowFacts> out(windows.size());
    std::vector<xcb_window_t> missing;
    std::vector<std::size_t> missingAt;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (auto it = cache_.find(windows[i]); it != cache_.end()) {
            out[i] = it->second;
        } else {
            missing.push_back(windows[i]);
            missingAt.push_back(i);
        }
    }
    if (!missing.empty()) {
        // Watch before reading, so any change after the read is told.
        for (xcb_window_t w : missing) x_.watchWindow(w);
        beginFetch();
        std::vector<X11WindowFacts> fetched = fetch(missing, all);
        fetching_ = false;
        for (std::size_t k = 0; k < fetched.size(); ++k) {
            const xcb_window_t w = fetched[k].window;
            if (fetched[k].gone) x_.forgetWindow(w);
            if (!allChangedWhileFetching_ && !changedWhileFetching_.count(w)) cache_[w] = fetched[k];
            out[missingAt[k]] = std::move(fetched[k]);
        }
    }
    return out;
}

std::vector<xcb_window_t> X11Windows::clients() {
    expireCache();
    if (clients_) return *clients_;
    beginFetch();
    std::vector<xcb_window_t> list = readClients();
    fetching_ = false;
    if (!allChangedWhileFetching_) clients_ = list;
    return list;
}

std::vector<xcb_window_t> X11Windows::readClients() {
    for (X11Atom list : {X11Atom::NET_CLIENT_LIST_STACKING, X11Atom::NET_CLIENT_LIST}) {
        if (!x_.hasEwmhWindowManager()) break;
        auto p = x_.property(x_.root(), x_.atom(list), 65536);
        if (!p) continue;
        if (auto ids = x_.cardinals(
                p, list == X11Atom::NET_CLIENT_LIST ? "_NET_CLIENT_LIST" : "_NET_CLIENT_LIST_STACKING",
                x_.root())) {
            if (list == X11Atom::NET_CLIENT_LIST)
                x_.logOnce("no stacking list",
                           "x11: the window manager publishes no stacking order; windows are "
                           "listed in mapping order");
            return {ids->begin(), ids->end()};
        }
    }
    return icccmClients();
}

std::vector<xcb_window_t> X11Windows::icccmClients() {
    xcb_connection_t* c = x_.xcb();
    Reply<xcb_query_tree_reply_t> tree;
    tree.p = xcb_query_tree_reply(c, xcb_query_tree(c, x_.root()), nullptr);
    if (!tree.p) return {};
    const xcb_window_t* top = xcb_query_tree_children(tree.p);
    const int n = xcb_query_tree_children_length(tree.p);
    const xcb_atom_t wmState = x_.atom(X11Atom::WM_STATE);

    auto hasWmState = [&](xcb_window_t w) {
        auto p = x_.property(w, wmState, 2);
        return p.has_value();
    };
    std::vector<xcb_window_t> out;
    for (int i = 0; i < n; ++i) {
        if (hasWmState(top[i])) {
            out.push_back(top[i]);
            continue;
        }
        // A reparenting window manager puts the client one level down.
        Reply<xcb_query_tree_reply_t> sub;
        sub.p = xcb_query_tree_reply(c, xcb_query_tree(c, top[i]), nullptr);
        if (!sub.p) continue;
        const xcb_window_t* kids = xcb_query_tree_children(sub.p);
        for (int k = 0; k < xcb_query_tree_children_length(sub.p); ++k)
            if (hasWmState(kids[k])) {
                out.push_back(kids[k]);
                break;
            }
    }
    x_.collectQueued();
    if (!out.empty()) return out;
    // No window manager at all: every mapped top-level window a program made is a client.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(c, top[i]));
    for (int i = 0; i < n; ++i) {
        Reply<xcb_get_window_attributes_reply_t> a;
        a.p = xcb_get_window_attributes_reply(c, cookies[static_cast<std::size_t>(i)], nullptr);
        if (a.p && !a.p->override_redirect && a.p->map_state == XCB_MAP_STATE_VIEWABLE &&
            a.p->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            out.push_back(top[i]);
    }
    x_.collectQueued();
    return out;
}

std::vector<X11WindowFacts> X11Windows::fetch(const std::vector<xcb_window_t>& windows, unsigned want,
                                              int tries) {
    xcb_connection_t* c = x_.xcb();
    const std::size_t n = windows.size();
    struct Cookies {
        xcb_get_geometry_cookie_t geometry{};
        xcb_translate_coordinates_cookie_t translate{};
        xcb_get_window_attributes_cookie_t attributes{};
        X11Connection::PropertyCookie extentsBefore{}, extents{}, pid{}, netName{}, wmName{}, state{}, type{},
            desktop{}, wmClass{}, gtkID{}, opacity{};
    };
    std::vector<Cookies> cookies(n);
    for (std::size_t i = 0; i < n; ++i) {
        const xcb_window_t w = windows[i];
        Cookies& k = cookies[i];
        if (want & geometry) {
            // The window manager changes the decorations and the frame in requests of its own,
            // which the server may serve between these: the extents read on both sides of the
            // place and size tell whether they changed meanwhile. The state (full screen or not)
            // is read between them too: it changes with the decorations.
            k.extentsBefore = x_.requestProperty(w, x_.atom(X11Atom::NET_FRAME_EXTENTS), 4);
            k.geometry = xcb_get_geometry(c, w);
            k.translate = xcb_translate_coordinates(c, w, x_.root(), 0, 0);
        }
        if (want & state) {
            k.attributes = xcb_get_window_attributes(c, w);
            k.state = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_STATE), 64);
            k.type = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_WINDOW_TYPE), 16);
            k.desktop = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_DESKTOP), 1);
            k.opacity = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_WINDOW_OPACITY), 1);
        }
        if (want & geometry) k.extents = x_.requestProperty(w, x_.atom(X11Atom::NET_FRAME_EXTENTS), 4);
        if (want & pid) k.pid = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_PID), 1);
        if (want & title) {
            k.netName = x_.requestProperty(w, x_.atom(X11Atom::NET_WM_NAME), 4096);
            k.wmName = x_.requestProperty(w, XCB_ATOM_WM_NAME, 4096);
        }
        if (want & identity) {
            k.wmClass = x_.requestProperty(w, XCB_ATOM_WM_CLASS, 1024);
            k.gtkID = x_.requestProperty(w, x_.atom(X11Atom::GTK_APPLICATION_ID), 1024);
        }
    }
    std::optional<std::uint32_t> currentDesktop;
    if ((want & state) && x_.hasEwmhWindowManager()) {
        if (auto d = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_CURRENT_DESKTOP)),
                                  "_NET_CURRENT_DESKTOP", x_.root());
            d && !d->empty())
            currentDesktop = (*d)[0];
    }
    const Point origin = (want & geometry) ? monitors_.origin() : Point{};

    std::vector<X11WindowFacts> out(n);
    std::vector<std::size_t> torn;
    for (std::size_t i = 0; i < n; ++i) {
        X11WindowFacts& f = out[i];
        f.window = windows[i];
        const Cookies& k = cookies[i];
        const std::string id = X11Text::hex(f.window);
        bool gone = false;
        auto take = [&](X11Connection::PropertyCookie cookie) {
            bool g = false;
            auto p = x_.takeProperty(cookie, &g);
            gone = gone || g;
            return p;
        };
        if (want & geometry) {
            Reply<xcb_get_geometry_reply_t> g;
            g.p = xcb_get_geometry_reply(c, k.geometry, &g.error);
            Reply<xcb_translate_coordinates_reply_t> t;
            t.p = xcb_translate_coordinates_reply(c, k.translate, &t.error);
            auto before = take(k.extentsBefore);
            auto extents = take(k.extents);
            if (before.has_value() != extents.has_value() ||
                (before && (before->type != extents->type || before->format != extents->format ||
                            before->bytes != extents->bytes)))
                torn.push_back(i);
            if (!g.p || !t.p) {
                gone = true;
            } else {
                f.border = g.p->border_width;
                if (auto e = x_.cardinals(extents, "_NET_FRAME_EXTENTS", f.window)) {
                    if (e->size() == 4 && (*e)[0] < 10000 && (*e)[1] < 10000 && (*e)[2] < 10000 &&
                        (*e)[3] < 10000) {
                        f.extents = {(*e)[0], (*e)[1], (*e)[2], (*e)[3]};
                    } else {
                        x_.logOnce(
                            "malformed _NET_FRAME_EXTENTS",
                            "x11: ignoring _NET_FRAME_EXTENTS of window " + id + ": not four sane numbers");
                    }
                }
                const double b = f.border;
                f.client = Rect::make(t.p->dst_x - origin.x, t.p->dst_y - origin.y, g.p->width, g.p->height);
                f.frame =
                    Rect::make(f.client.origin.x - b - f.extents.left, f.client.origin.y - b - f.extents.top,
                               g.p->width + 2 * b + f.extents.left + f.extents.right,
                               g.p->height + 2 * b + f.extents.top + f.extents.bottom);
            }
        }
        if (want & pid) {
            if (auto p = x_.cardinals(take(k.pid), "_NET_WM_PID", f.window)) {
                if (!p->empty() && (*p)[0] > 0 &&
                    (*p)[0] <= static_cast<std::uint32_t>(std::numeric_limits<Pid>::max()))
                    f.pid = static_cast<Pid>((*p)[0]);
                else
                    x_.logOnce("malformed _NET_WM_PID",
                               "x11: ignoring _NET_WM_PID of window " + id + ": no process number");
            }
        }
        if (want & title) {
            auto net = take(k.netName);
            auto legacy = take(k.wmName);
            std::optional<std::string> raw;
            bool latin1 = false;
            if (net && net->format == 8 && net->type == x_.atom(X11Atom::UTF8_STRING)) {
                raw = net->text();
            } else {
                if (net)
                    x_.logOnce("malformed _NET_WM_NAME",
                               "x11: ignoring _NET_WM_NAME of window " + id + ": not UTF-8 text");
                if (legacy && legacy->format == 8) {
                    raw = legacy->text();
                    latin1 = legacy->type == XCB_ATOM_STRING;
                }
            }
            if (raw) {
                // Titles often carry a trailing NUL from careless clients.
                while (!raw->empty() && raw->back() == '\0') raw->pop_back();
                if (latin1) {
                    f.title = X11Text::latin1ToUtf8(*raw);
                } else {
                    f.title = X11Text::repairedUtf8(*raw);
                    if (f.title != *raw)
                        x_.logOnce("invalid title",
                                   "x11: the title of window " + id +
                                       " is not valid UTF-8; shown with replacement characters");
                }
            }
        }
        if (want & state) {
            Reply<xcb_get_window_attributes_reply_t> a;
            a.p = xcb_get_window_attributes_reply(c, k.attributes, &a.error);
            if (!a.p)
                gone = true;
            else
                f.viewable = a.p->map_state == XCB_MAP_STATE_VIEWABLE;
            if (auto s = x_.cardinals(take(k.state), "_NET_WM_STATE", f.window)) {
                for (std::uint32_t atom : *s) {
                    if (atom == x_.atom(X11Atom::NET_WM_STATE_HIDDEN)) f.hidden = true;
                    if (atom == x_.atom(X11Atom::NET_WM_STATE_FULLSCREEN)) f.fullScreen = true;
                    if (atom == x_.atom(X11Atom::NET_WM_STATE_ABOVE)) f.above = true;
                    if (atom == x_.atom(X11Atom::NET_WM_STATE_SKIP_TASKBAR)) f.skipTaskbar = true;
                }
            }
            if (auto t = x_.cardinals(take(k.type), "_NET_WM_WINDOW_TYPE", f.window); t && !t->empty()) {
                const std::uint32_t a0 = (*t)[0];
                const std::pair<X11Atom, X11WindowType> types[] = {
                    {X11Atom::NET_WM_WINDOW_TYPE_NORMAL, X11WindowType::normal},
                    {X11Atom::NET_WM_WINDOW_TYPE_DIALOG, X11WindowType::dialog},
                    {X11Atom::NET_WM_WINDOW_TYPE_UTILITY, X11WindowType::utility},
                    {X11Atom::NET_WM_WINDOW_TYPE_TOOLBAR, X11WindowType::toolbar},
                    {X11Atom::NET_WM_WINDOW_TYPE_MENU, X11WindowType::menu},
                    {X11Atom::NET_WM_WINDOW_TYPE_SPLASH, X11WindowType::splash},
                    {X11Atom::NET_WM_WINDOW_TYPE_DOCK, X11WindowType::dock},
                    {X11Atom::NET_WM_WINDOW_TYPE_DESKTOP, X11WindowType::desktop},
                };
                f.type = X11WindowType::other;
                for (const auto& [atom, type] : types)
                    if (a0 == x_.atom(atom)) f.type = type;
            }
            if (auto d = x_.cardinals(take(k.desktop), "_NET_WM_DESKTOP", f.window);
                d && !d->empty() && currentDesktop)
                f.onCurrentDesktop = (*d)[0] == 0xFFFFFFFFu || (*d)[0] == *currentDesktop;
            if (auto o = x_.cardinals(take(k.opacity), "_NET_WM_WINDOW_OPACITY", f.window); o && !o->empty())
                f.opacity = static_cast<double>((*o)[0]) / 4294967295.0;
            // Without EWMH, the ICCCM state tells whether the window is iconic.
            if (!x_.hasEwmhWindowManager() && !f.viewable) f.hidden = true;
        }
        if (want & identity) {
            if (auto cls = take(k.wmClass); cls && cls->format == 8) {
                const std::string all = cls->text();
                const auto nul = all.find('\0');
                f.instance = X11Text::repairedUtf8(all.substr(0, nul));
                if (nul != std::string::npos) {
                    std::string rest = all.substr(nul + 1);
                    if (auto end = rest.find('\0'); end != std::string::npos) rest.resize(end);
                    f.className = X11Text::repairedUtf8(rest);
                }
            }
            if (auto gtk = take(k.gtkID); gtk && gtk->format == 8)
                f.gtkApplicationID = X11Text::repairedUtf8(gtk->text());
        }
        f.gone = gone;
    }
    if (!torn.empty() && tries > 1) {
        // Read those windows again, all of them: a frame is the place, size and decorations of
        // one moment, and whether it is full screen is of that moment too.
        std::vector<xcb_window_t> again;
        for (std::size_t i : torn) again.push_back(windows[i]);
        std::vector<X11WindowFacts> reread = fetch(again, want, tries - 1);
        for (std::size_t k = 0; k < torn.size(); ++k) {
            X11WindowFacts& f = out[torn[k]];
            const bool gone = f.gone || reread[k].gone;
            f = std::move(reread[k]);
            f.gone = gone;
        }
    }
    if (want & pid) fillPidsFromXRes(out);
    x_.collectQueued();
    return out;
}

void X11Windows::fillPidsFromXRes(std::vector<X11WindowFacts>& facts) {
    if (!x_.hasRes()) return;
    xcb_connection_t* c = x_.xcb();
    std::vector<std::pair<std::size_t, xcb_res_query_client_ids_cookie_t>> cookies;
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (facts[i].pid || facts[i].gone) continue;
        xcb_res_client_id_spec_t wanted{facts[i].window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        cookies.emplace_back(i, xcb_res_query_client_ids(c, 1, &wanted));
    }
    for (auto& [i, cookie] : cookies) {
        Reply<xcb_res_query_client_ids_reply_t> r;
        r.p = xcb_res_query_client_ids_reply(c, cookie, &r.error);
        if (!r.p) continue;
        for (auto it = xcb_res_query_client_ids_ids_iterator(r.p); it.rem;
             xcb_res_client_id_value_next(&it)) {
            // Only the entry that names the client's local process ID is wanted.
            const auto& [which, length] = *it.data;
            (void)length;
            if (!(which.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
            if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
            const std::uint32_t value = xcb_res_client_id_value_value(it.data)[0];
            if (value > 0 && value <= static_cast<std::uint32_t>(std::numeric_limits<Pid>::max()))
                facts[i].pid = static_cast<Pid>(value);
        }
    }
}

}  // namespace ordalux
