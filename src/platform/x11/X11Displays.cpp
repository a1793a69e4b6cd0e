#include "platform/x11/X11Displays.h"

#include <algorithm>
#include <utility>

#include "core/base/Uuid.h"
#include "core/windows/CoordSpace.h"
#include "platform/x11/X11Text.h"

namespace ordalux {

namespace {

// Holds the server for one reading. The window manager writes the client list (with the
// panels) and the work area in requests of its own: read between them, the list of one moment
// and the work area of another would take a panel's strip from every monitor.
class HeldServer {
  public:
    explicit HeldServer(X11Connection& x) : x_(x) { xcb_grab_server(x_.xcb()); }
    ~HeldServer() {
        xcb_ungrab_server(x_.xcb());
        x_.flush();
    }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;

  private:
    X11Connection& x_;
};

}  // namespace

X11Displays::X11Displays(X11Monitors& monitors, X11Connection& connection)
    : monitors_(monitors), x_(connection) {
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) {
        if (monitors_.isDisplayChange(e)) {
            onChange();
            monitorsChanged_ = areasMayHaveChanged_ = true;
        } else if ((e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            // A panel comes or goes as a client; the window manager publishes the work area
            // anew when the strips change.
            const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
            if (p.window == x_.root() &&
                (p.atom == x_.atom(X11Atom::NET_WORKAREA) || p.atom == x_.atom(X11Atom::NET_CLIENT_LIST)))
                areasMayHaveChanged_ = true;
        }
    });
    caughtUpHandler_ = x_.addCaughtUpHandler([this] { tellVisibleFrames(); });
}

X11Displays::~X11Displays() {
    x_.removeEventHandler(handler_);
    x_.removeCaughtUpHandler(caughtUpHandler_);
}

EdidIdentity X11Displays::identityOf(const X11Monitor& monitor) {
    if (monitor.edid) return *monitor.edid;
    EdidIdentity id;
    id.serial = X11Text::fnv1a32(monitor.name);
    id.name = monitor.name;
    return id;
}

DisplayID X11Displays::idFor(const X11Monitor& monitor) {
    auto [it, added] = ids_.emplace(monitor.name, nextID_);
    if (added) ++nextID_;
    return it->second;
}

std::vector<X11Displays::Known> X11Displays::current() {
    std::vector<X11Monitor> monitors = monitors_.read();
    const Point origin = monitors_.origin();
    std::vector<Known> out;
    for (auto& m : monitors) {
        Known k;
        k.id = idFor(m);
        k.frame = Rect::make(m.rootFrame.minX() - origin.x, m.rootFrame.minY() - origin.y,
                             m.rootFrame.width(), m.rootFrame.height());
        k.monitor = std::move(m);
        out.push_back(std::move(k));
    }
    return out;
}

const X11Displays::Known* X11Displays::find(DisplayID id) {
    // Questions about one display come in a row after a list; answer them from that list
    // unless the display is not in it.
    auto it = std::find_if(last_.begin(), last_.end(), [&](const Known& k) { return k.id == id; });
    if (it == last_.end()) {
        last_ = current();
        it = std::find_if(last_.begin(), last_.end(), [&](const Known& k) { return k.id == id; });
        if (it == last_.end()) return nullptr;
    }
    return &*it;
}

std::optional<std::uint32_t> X11Displays::activeDisplayCount() {
    if (x_.broken()) return std::nullopt;
    last_ = current();
    return static_cast<std::uint32_t>(last_.size());
}

std::optional<std::vector<DisplayID>> X11Displays::activeDisplayList(std::uint32_t maxDisplays) {
    if (x_.broken()) return std::nullopt;
    last_ = current();
    std::vector<DisplayID> out;
    for (const Known& k : last_) {
        if (out.size() >= maxDisplays) break;
        out.push_back(k.id);
    }
    return out;
}

Rect X11Displays::displayBounds(DisplayID display) {
    const Known* k = find(display);
    return k ? k->frame : Rect{};
}

std::optional<std::string> X11Displays::displayUUID(DisplayID display) {
    const Known* k = find(display);
    if (!k) return std::nullopt;
    // A stable name-based identifier: the same monitor on the same connector gets the same one.
    const EdidIdentity id = identityOf(k->monitor);
    const std::string key = "x11-display|" + std::to_string(id.vendor) + "|" + std::to_string(id.model) +
                            "|" + std::to_string(id.serial) + "|" + k->monitor.connector + "|" +
                            k->monitor.name;
    const std::uint64_t hi = X11Text::fnv1a64(key), lo = X11Text::fnv1a64(key, hi ^ 0x9E3779B97F4A7C15ull);
    Uuid::Bytes bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hi >> (56 - 8 * i));
        bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(lo >> (56 - 8 * i));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x80);  // version 8: custom, name-based
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes).uuidString();
}

std::uint32_t X11Displays::vendorNumber(DisplayID display) {
    const Known* k = find(display);
    return k ? identityOf(k->monitor).vendor : 0;
}

std::uint32_t X11Displays::modelNumber(DisplayID display) {
    const Known* k = find(display);
    return k ? identityOf(k->monitor).model : 0;
}

std::uint32_t X11Displays::serialNumber(DisplayID display) {
    const Known* k = find(display);
    return k ? identityOf(k->monitor).serial : 0;
}

bool X11Displays::isBuiltin(DisplayID display) {
    const Known* k = find(display);
    if (!k) return false;
    const std::string& c = k->monitor.connector;
    return c.rfind("eDP", 0) == 0 || c.rfind("LVDS", 0) == 0 || c.rfind("DSI", 0) == 0;
}

std::vector<ScreenInfo> X11Displays::screens() {
    if (x_.broken()) return {};
    Areas areas;
    {
        HeldServer held(x_);
        last_ = current();
        if (last_.empty()) return {};
        areas = readAreas();
    }
    const VisibleFrames visible = visibleFrames(last_, areas);
    // The first reading is what a later change is told against; later readings are not: the
    // one reading may not be the one who keeps the visible frames.
    if (!toldFrames_) toldFrames_ = visible;
    // The toolkit's frames count y upwards from the primary display's bottom edge.
    const double primaryHeight = last_.front().frame.height();
    std::vector<ScreenInfo> out;
    for (std::size_t i = 0; i < last_.size(); ++i) {
        const Known& k = last_[i];
        ScreenInfo s;
        s.screenNumber = static_cast<std::int64_t>(k.id);
        s.localizedName =
            k.monitor.edid && !k.monitor.edid->name.empty() ? k.monitor.edid->name : k.monitor.name;
        s.frame = CoordSpace::flip(k.frame, primaryHeight);
        s.visibleFrame = CoordSpace::flip(visible[i].second, primaryHeight);
        out.push_back(std::move(s));
    }
    return out;
}

X11Displays::VisibleFrames X11Displays::visibleFrames(const std::vector<Known>& displays,
                                                      const Areas& areas) {
    const std::optional<std::vector<X11Strut>>& struts = areas.struts;
    const std::optional<Rect>& work = areas.workArea;
    const Point origin = monitors_.origin();
    VisibleFrames out;
    for (const Known& k : displays) {
        Rect visible = k.frame;
        if (struts) {
            const Rect inRoot = X11Monitors::visibleFrame(k.monitor.rootFrame, *struts);
            visible = Rect::make(inRoot.minX() - origin.x, inRoot.minY() - origin.y, inRoot.width(),
                                 inRoot.height());
        } else if (work) {
            const Rect globalWork =
                Rect::make(work->minX() - origin.x, work->minY() - origin.y, work->width(), work->height());
            if (auto inside = k.frame.intersection(globalWork);
                inside && inside->width() > 0 && inside->height() > 0)
                visible = *inside;
        }
        out.emplace_back(k.id, visible);
    }
    return out;
}

void X11Displays::registerReconfigurationCallback(DisplayReconfigurationCallback callback) {
    if (last_.empty()) last_ = current();
    callbacks_.push_back(std::move(callback));
}

X11Displays::Areas X11Displays::readAreas() {
    Areas areas{monitors_.struts(), std::nullopt};
    // The panels' own strips say which monitor they take room from; the work area (one
    // rectangle for all monitors) stands in where no panel tells.
    if (!areas.struts) areas.workArea = monitors_.workArea();
    return areas;
}

void X11Displays::tellVisibleFrames() {
    const bool monitorsChanged = std::exchange(monitorsChanged_, false);
    if (!std::exchange(areasMayHaveChanged_, false) || !onVisibleFramesChange || x_.broken()) return;
    // The client list changes with every window that opens or closes, and a window manager
    // publishes its work area anew, once for each step, while the monitors change (one monitor
    // set, the next not yet): only a change of the visible frames themselves is told.
    std::vector<Known> displays;
    Areas areas;
    {
        HeldServer held(x_);
        displays = current();
        areas = readAreas();
    }
    VisibleFrames now = visibleFrames(displays, areas);
    const bool changed = monitorsChanged || now != toldFrames_;
    toldFrames_ = std::move(now);
    if (changed) onVisibleFramesChange();
}

void X11Displays::onChange() {
    if (callbacks_.empty()) return;
    std::vector<Known> before = std::move(last_);
    last_ = current();
    // One call per display and phase, as the system reports a reconfiguration.
    auto notify = [&](DisplayID id, std::uint32_t flags) {
        for (auto& cb : callbacks_) cb(id, flags);
    };
    for (const Known& k : before) notify(k.id, DisplayChangeFlag::beginConfiguration);
    for (const Known& k : last_) {
        auto was = std::find_if(before.begin(), before.end(), [&](const Known& b) { return b.id == k.id; });
        if (was == before.end())
            notify(k.id, DisplayChangeFlag::add);
        else if (!(was->frame == k.frame))
            notify(k.id, DisplayChangeFlag::setMode | DisplayChangeFlag::moved);
        else
            notify(k.id, 0);
    }
    for (const Known& b : before)
        if (std::none_of(last_.begin(), last_.end(), [&](const Known& k) { return k.id == b.id; }))
            notify(b.id, DisplayChangeFlag::remove);
    // A change that leaves no display at all is still a change.
    if (before.empty() && last_.empty()) notify(0, 0);
}

}  // namespace ordalux
