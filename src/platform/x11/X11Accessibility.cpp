#include "platform/x11/X11Accessibility.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/x11/X11Text.h"

namespace ordalux {

namespace {

constexpr std::uint64_t applicationTag = 1ull << 48;
constexpr std::uint64_t windowTag = 2ull << 48;
constexpr std::uint64_t tagMask = 0xFFFFull << 48;

constexpr std::uint32_t gravityNorthWest = 1;
constexpr std::uint32_t sourcePager = 2;  // requests on behalf of the user, as a pager sends them
constexpr std::uint32_t iconicState = 3;

bool processExists(Pid pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

bool near(double a, double b) { return std::abs(a - b) < 0.5; }

const xcb_window_t* configuredWindow(const xcb_generic_event_t& e) {
    if ((e.response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return nullptr;
    return &reinterpret_cast<const xcb_configure_notify_event_t&>(e).window;
}

// Events that may tell of a change to `window`.
auto concerning(xcb_window_t window) {
    return [window](const xcb_generic_event_t& e) {
        const std::uint8_t type = e.response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY)
            return reinterpret_cast<const xcb_property_notify_event_t&>(e).window == window;
        if (type == XCB_UNMAP_NOTIFY || type == XCB_MAP_NOTIFY || type == XCB_DESTROY_NOTIFY) return true;
        auto w = configuredWindow(e);
        return w && *w == window;
    };
}

}  // namespace

X11Accessibility::X11Accessibility(X11Windows& windows) : windows_(windows), x_(windows.connection()) {}

AXElement X11Accessibility::applicationElement(Pid pid) {
    return AXElement{applicationTag | static_cast<std::uint32_t>(pid)};
}

AXElement X11Accessibility::windowElement(xcb_window_t window) { return AXElement{windowTag | window}; }

std::optional<xcb_window_t> X11Accessibility::windowOf(AXElement element) {
    if ((element.raw & tagMask) != windowTag) return std::nullopt;
    return static_cast<xcb_window_t>(element.raw & 0xFFFFFFFFu);
}

AXCopyResult X11Accessibility::copyAttributeValue(AXElement element, std::string_view attribute) {
    if (x_.broken()) return AXCopyResult::failed(AXError::cannotComplete);
    switch (element.raw & tagMask) {
        case applicationTag:
            return copyApplicationAttribute(static_cast<Pid>(element.raw & 0xFFFFFFFFu), attribute);
        case windowTag:
            return copyWindowAttribute(static_cast<xcb_window_t>(element.raw & 0xFFFFFFFFu), attribute);
        default:
            return AXCopyResult::failed(AXError::illegalArgument);
    }
}

AXCopyResult X11Accessibility::copyApplicationAttribute(Pid pid, std::string_view attribute) {
    if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXApplication"));
    if (attribute != AXAttribute::windows && attribute != AXAttribute::focusedWindow)
        return AXCopyResult::failed(AXError::attributeUnsupported);

    if (attribute == AXAttribute::focusedWindow) {
        auto active = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_ACTIVE_WINDOW)),
                                   "_NET_ACTIVE_WINDOW", x_.root());
        if (!active || active->empty() || (*active)[0] == 0) return AXCopyResult::failed(AXError::noValue);
        X11WindowFacts f = windows_.read((*active)[0], X11Windows::pid);
        if (f.gone || f.pid != pid) return AXCopyResult::failed(AXError::noValue);
        return AXCopyResult::ok(AXValue(windowElement(f.window)));
    }

    std::vector<xcb_window_t> clients = windows_.clients();
    std::vector<X11WindowFacts> facts = windows_.read(clients, X11Windows::pid);
    AXValue::List list;
    // The stacking list runs bottom to top; an application lists its windows front first.
    for (auto it = facts.rbegin(); it != facts.rend(); ++it)
        if (!it->gone && it->pid == pid) list.emplace_back(windowElement(it->window));
    if (list.empty() && !processExists(pid)) return AXCopyResult::failed(AXError::cannotComplete);
    return AXCopyResult::ok(AXValue(std::move(list)));
}

AXCopyResult X11Accessibility::copyWindowAttribute(xcb_window_t window, std::string_view attribute) {
    unsigned want = 0;
    if (attribute == AXAttribute::position || attribute == AXAttribute::size)
        want = X11Windows::geometry;
    else if (attribute == AXAttribute::title)
        want = X11Windows::title;
    else if (attribute == AXAttribute::minimized || attribute == AXAttribute::fullScreen ||
             attribute == AXAttribute::subrole || attribute == AXAttribute::role)
        want = X11Windows::state;
    else
        return AXCopyResult::failed(AXError::attributeUnsupported);

    if (want == X11Windows::geometry) catchUp(window);
    const X11WindowFacts f = windows_.read(window, want);
    if (f.gone) return AXCopyResult::failed(AXError::invalidUIElement);
    if (attribute == AXAttribute::position) return AXCopyResult::ok(AXValue(f.frame.origin));
    if (attribute == AXAttribute::size) return AXCopyResult::ok(AXValue(f.frame.size));
    if (attribute == AXAttribute::title) return AXCopyResult::ok(AXValue(f.title));
    if (attribute == AXAttribute::minimized) return AXCopyResult::ok(AXValue(f.hidden));
    if (attribute == AXAttribute::fullScreen) return AXCopyResult::ok(AXValue(f.fullScreen));
    if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXWindow"));
    switch (f.type) {
        case X11WindowType::none:
        case X11WindowType::normal:
            return AXCopyResult::ok(AXValue(std::string(AXSubroleValue::standardWindow)));
        case X11WindowType::dialog:
            return AXCopyResult::ok(AXValue("AXDialog"));
        case X11WindowType::utility:
        case X11WindowType::toolbar:
        case X11WindowType::menu:
            return AXCopyResult::ok(AXValue("AXFloatingWindow"));
        default:
            return AXCopyResult::ok(AXValue("AXUnknown"));
    }
}

std::optional<Rect> X11Accessibility::copyFrame(AXElement element) {
    if (x_.broken() || (element.raw & tagMask) != windowTag) return std::nullopt;
    const auto window = static_cast<xcb_window_t>(element.raw & 0xFFFFFFFFu);
    catchUp(window);
    const X11WindowFacts f = windows_.read(window, X11Windows::geometry);
    if (f.gone) return std::nullopt;
    return f.frame;
}

AXError X11Accessibility::setAttributeValue(AXElement element, std::string_view attribute,
                                            const AXValue& value) {
    if (x_.broken()) return AXError::cannotComplete;
    auto window = windowOf(element);
    if (!window)
        return (element.raw & tagMask) == applicationTag ? AXError::attributeUnsupported
                                                         : AXError::illegalArgument;
    if (attribute == AXAttribute::position) {
        auto p = value.typed() ? value.typed()->point() : std::nullopt;
        if (!p || !p->isFinite()) return AXError::illegalArgument;
        return moveResize(*window, *p, std::nullopt);
    }
    if (attribute == AXAttribute::size) {
        auto s = value.typed() ? value.typed()->size() : std::nullopt;
        if (!s || !s->isFinite()) return AXError::illegalArgument;
        return moveResize(*window, std::nullopt, *s);
    }
    if (attribute == AXAttribute::minimized || attribute == AXAttribute::fullScreen) {
        if (!value.boolean()) return AXError::illegalArgument;
        return attribute == AXAttribute::minimized ? setMinimized(*window, *value.boolean())
                                                   : setFullScreen(*window, *value.boolean());
    }
    return AXError::attributeUnsupported;
}

AXError X11Accessibility::setFrame(AXElement element, Point position, Size size) {
    if (x_.broken()) return AXError::cannotComplete;
    auto window = windowOf(element);
    if (!window)
        return (element.raw & tagMask) == applicationTag ? AXError::attributeUnsupported
                                                         : AXError::illegalArgument;
    if (!position.isFinite() || !size.isFinite()) return AXError::illegalArgument;
    return moveResize(*window, position, size);
}

AXError X11Accessibility::performAction(AXElement element, std::string_view action) {
    auto window = windowOf(element);
    if (!window) return AXError::actionUnsupported;
    if (action != "AXRaise") return AXError::actionUnsupported;
    if (windows_.read(*window, X11Windows::geometry).gone) return AXError::invalidUIElement;
    if (x_.hasEwmhWindowManager() && x_.wmSupports(X11Atom::NET_RESTACK_WINDOW)) {
        sendToRoot(*window, x_.atom(X11Atom::NET_RESTACK_WINDOW), sourcePager, 0, XCB_STACK_MODE_ABOVE);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x_.xcb(), *window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        windows_.invalidate(*window);
    }
    x_.flush();
    return AXError::success;
}

void X11Accessibility::sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                                  std::uint32_t d2, std::uint32_t d3, std::uint32_t d4) {
    x_.sendToRoot(window, type, {d0, d1, d2, d3, d4});
    windows_.invalidate(window);
}

bool X11Accessibility::waitUntil(xcb_window_t window, unsigned want,
                                 const std::function<bool(const X11WindowFacts&)>& done,
                                 std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto concerns = concerning(window);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        x_.waitForEvent(concerns, left);
        X11WindowFacts f = windows_.read(window, want);
        if (f.gone) return false;
        if (done(f)) break;
    }
    // The state is published before the window manager has moved the frame and updated its
    // decorations: let that finish, so the next read sees the new frame.
    waitUntilSettled(window);
    return true;
}

void X11Accessibility::waitUntilSettled(xcb_window_t window) {
    if (x_.syncWithWindowManager(stateTimeout)) return;
    auto concerns = concerning(window);
    while (x_.waitForEvent(concerns, settleQuiet)) {
    }
}

void X11Accessibility::catchUp(xcb_window_t window) {
    if (!unanswered_.erase(window)) return;
    // Read now, the window would be where it was, or halfway; and the answer still to come
    // would pass for the answer to the next write.
    waitUntilSettled(window);
    windows_.invalidate(window);
}

AXError X11Accessibility::moveResize(xcb_window_t window, std::optional<Point> position,
                                     std::optional<Size> size) {
    catchUp(window);
    X11WindowFacts f = windows_.read(window, X11Windows::geometry);
    if (f.gone) return AXError::invalidUIElement;
    const Point origin = windows_.monitors().origin();
    Rect target = f.frame;
    if (position) target.origin = Point{std::round(position->x), std::round(position->y)};
    if (size) target.size = Size{std::round(size->width), std::round(size->height)};
    auto landed = [&](const X11WindowFacts& now) {
        return (!position ||
                (near(now.frame.minX(), target.minX()) && near(now.frame.minY(), target.minY()))) &&
               (!size ||
                (near(now.frame.width(), target.width()) && near(now.frame.height(), target.height())));
    };
    if (landed(f)) return AXError::success;

    // The client's own size is the frame's less the decorations.
    const double decoW = f.extents.left + f.extents.right + 2.0 * f.border;
    const double decoH = f.extents.top + f.extents.bottom + 2.0 * f.border;
    const auto clientW = static_cast<std::uint32_t>(std::clamp(target.width() - decoW, 1.0, 32767.0));
    const auto clientH = static_cast<std::uint32_t>(std::clamp(target.height() - decoH, 1.0, 32767.0));
    const auto rootX = static_cast<std::int32_t>(std::clamp(target.minX() + origin.x, -32768.0, 32767.0));
    const auto rootY = static_cast<std::int32_t>(std::clamp(target.minY() + origin.y, -32768.0, 32767.0));

    x_.watchWindow(window);
    if (x_.hasEwmhWindowManager() && x_.wmSupports(X11Atom::NET_MOVERESIZE_WINDOW)) {
        // North-west gravity: x and y place the frame's outer corner, width and height are the client's.
        std::uint32_t flags = 0;
        if (position) flags |= (1u << 8) | (1u << 9);
        if (size) flags |= (1u << 10) | (1u << 11);
        sendToRoot(window, x_.atom(X11Atom::NET_MOVERESIZE_WINDOW),
                   gravityNorthWest | flags | (sourcePager << 12), static_cast<std::uint32_t>(rootX),
                   static_cast<std::uint32_t>(rootY), clientW, clientH);
    } else {
        std::uint16_t mask = 0;
        std::vector<std::uint32_t> values;
        if (position) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values.push_back(static_cast<std::uint32_t>(rootX + static_cast<std::int32_t>(f.extents.left)));
            values.push_back(static_cast<std::uint32_t>(rootY + static_cast<std::int32_t>(f.extents.top)));
        }
        if (size) {
            mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
            values.push_back(clientW);
            values.push_back(clientH);
        }
        xcb_configure_window(x_.xcb(), window, mask, values.data());
        windows_.invalidate(window);
    }

    // The first answer: a configure notification (a synthetic one when only the frame moved).
    // A synthetic notice gives the client's place in root coordinates; when it is the last
    // word about the window, it saves reading the window again.
    std::optional<xcb_configure_notify_event_t> lastWord;
    bool answered = x_.waitForEvent(
        [this, window, &lastWord](const xcb_generic_event_t& e) {
            const std::uint8_t type = e.response_type & 0x7F;
            if (windows_.monitors().isDisplayChange(e)) lastWord.reset();  // the origin moved
            if (auto w = configuredWindow(e); w && *w == window) {
                if (e.response_type & 0x80)
                    lastWord = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
                else
                    lastWord.reset();
                return true;
            }
            if ((type == XCB_PROPERTY_NOTIFY &&
                 reinterpret_cast<const xcb_property_notify_event_t&>(e).window == window) ||
                type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY || type == XCB_REPARENT_NOTIFY ||
                type == 0)
                lastWord.reset();
            return false;
        },
        answerTimeout);
    if (answered && lastWord) {
        // The notice tells of the border the client asked for, not the one it has (a
        // reparenting window manager takes it away): it places the client's corner, while the
        // frame around the client counts the border the window really has.
        const double asked = lastWord->border_width;
        const double b = f.border;
        f.client = Rect::make(lastWord->x + asked - origin.x, lastWord->y + asked - origin.y, lastWord->width,
                              lastWord->height);
        f.frame = Rect::make(f.client.minX() - b - f.extents.left, f.client.minY() - b - f.extents.top,
                             lastWord->width + 2 * b + f.extents.left + f.extents.right,
                             lastWord->height + 2 * b + f.extents.top + f.extents.bottom);
        windows_.remember(f);
    } else {
        f = windows_.read(window, X11Windows::geometry);
    }
    if (f.gone) return AXError::invalidUIElement;
    if (!answered) {
        // A busy window manager gets to it later: what is read of the window next waits for that.
        unanswered_.insert(window);
        x_.logOnce("no configure answer", "x11: the window manager did not answer a move of window " +
                                              X11Text::hex(window) + " within " +
                                              std::to_string(answerTimeout.count()) + " ms");
        return AXError::success;
    }
    // Somewhere else than asked: the window manager may still be on its way, or constrained
    // the request. Read again once it is done with it.
    if (!landed(f)) {
        waitUntilSettled(window);
        if (windows_.read(window, X11Windows::geometry).gone) return AXError::invalidUIElement;
    }
    return AXError::success;
}

AXError X11Accessibility::setMinimized(xcb_window_t window, bool minimized) {
    X11WindowFacts f = windows_.read(window, X11Windows::state);
    if (f.gone) return AXError::invalidUIElement;
    if (f.hidden == minimized) return AXError::success;
    x_.watchWindow(window);
    if (minimized) {
        sendToRoot(window, x_.atom(X11Atom::WM_CHANGE_STATE), iconicState);
    } else if (x_.hasEwmhWindowManager() && x_.wmSupports(X11Atom::NET_ACTIVE_WINDOW)) {
        sendToRoot(window, x_.atom(X11Atom::NET_ACTIVE_WINDOW), sourcePager, XCB_CURRENT_TIME, 0);
    } else {
        xcb_map_window(x_.xcb(), window);
        windows_.invalidate(window);
    }
    if (!waitUntil(
            window, X11Windows::state, [&](const X11WindowFacts& now) { return now.hidden == minimized; },
            stateTimeout))
        return AXError::cannotComplete;
    return AXError::success;
}

AXError X11Accessibility::setFullScreen(xcb_window_t window, bool fullScreen) {
    X11WindowFacts f = windows_.read(window, X11Windows::state);
    if (f.gone) return AXError::invalidUIElement;
    if (!x_.hasEwmhWindowManager() || !x_.wmSupports(X11Atom::NET_WM_STATE_FULLSCREEN))
        return AXError::cannotComplete;
    if (f.fullScreen == fullScreen) return AXError::success;
    x_.watchWindow(window);
    sendToRoot(window, x_.atom(X11Atom::NET_WM_STATE), fullScreen ? 1 : 0,
               x_.atom(X11Atom::NET_WM_STATE_FULLSCREEN), 0, sourcePager);
    // Done when the state says so and the frame has followed: covering a monitor exactly,
    // or no longer doing so.
    std::vector<Rect> monitors;
    const Point origin = windows_.monitors().origin();
    for (const X11Monitor& m : windows_.monitors().read())
        monitors.push_back(Rect::make(m.rootFrame.minX() - origin.x, m.rootFrame.minY() - origin.y,
                                      m.rootFrame.width(), m.rootFrame.height()));
    auto coversMonitor = [&](const X11WindowFacts& now) {
        return std::any_of(monitors.begin(), monitors.end(), [&](const Rect& m) { return m == now.frame; });
    };
    bool stateReached = false;
    const bool settled = waitUntil(
        window, X11Windows::state | X11Windows::geometry,
        [&](const X11WindowFacts& now) {
            stateReached = now.fullScreen == fullScreen;
            return stateReached && coversMonitor(now) == fullScreen;
        },
        stateTimeout);
    if (!settled && !stateReached) return AXError::cannotComplete;
    return AXError::success;
}

}  // namespace ordalux
