#include "platform/x11/X11Monitors.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

#include "platform/x11/X11Text.h"

namespace ordalux {

X11Monitors::X11Monitors(X11Connection& connection) : x_(connection) {
    if (x_.hasRandr()) {
        xcb_randr_select_input(x_.xcb(), x_.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
        x_.flush();
    } else {
        x_.logOnce("no randr", "x11: the X server has no RandR 1.5; the screen counts as one display");
    }
    handler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) {
        if (isDisplayChange(e)) origin_.reset();
    });
}

X11Monitors::~X11Monitors() { x_.removeEventHandler(handler_); }

bool X11Monitors::isDisplayChange(const xcb_generic_event_t& e) const {
    const std::uint8_t type = e.response_type & 0x7F;
    if (type == XCB_CONFIGURE_NOTIFY)
        return reinterpret_cast<const xcb_configure_notify_event_t&>(e).window == x_.root();
    if (!x_.hasRandr()) return false;
    return type == x_.randrFirstEvent() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
           type == x_.randrFirstEvent() + XCB_RANDR_NOTIFY;
}

std::optional<std::vector<std::uint8_t>> X11Monitors::edidBytes(std::uint32_t output) {
    xcb_atom_t edid = x_.atom(X11Atom::EDID);
    auto reply = xcb_randr_get_output_property_reply(
        x_.xcb(),
        xcb_randr_get_output_property(x_.xcb(), output, edid, XCB_GET_PROPERTY_TYPE_ANY, 0, 128, 0, 0),
        nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> out;
    if (reply->type != XCB_ATOM_NONE) {
        if (reply->format != 8) {
            x_.logOnce("malformed EDID", "x11: ignoring the EDID of an output: format " +
                                             std::to_string(reply->format) + " instead of 8");
        } else {
            const std::uint8_t* data = xcb_randr_get_output_property_data(reply);
            out.emplace(data, data + xcb_randr_get_output_property_data_length(reply));
        }
    }
    std::free(reply);
    return out;
}

std::vector<X11Monitor> X11Monitors::read() {
    std::vector<X11Monitor> out;
    auto whole = [&] {
        const xcb_screen_t& s = x_.screen();
        X11Monitor m;
        m.name = "screen";
        m.primary = true;
        m.rootFrame = Rect::make(0, 0, s.width_in_pixels, s.height_in_pixels);
        return m;
    };
    if (!x_.hasRandr()) {
        out.push_back(whole());
    } else {
        auto reply =
            xcb_randr_get_monitors_reply(x_.xcb(), xcb_randr_get_monitors(x_.xcb(), x_.root(), 1), nullptr);
        if (!reply) {
            x_.collectQueued();
            return out;
        }
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* info = it.data;
            X11Monitor m;
            m.name = x_.atomName(info->name);
            m.primary = info->primary != 0;
            m.rootFrame = Rect::make(info->x, info->y, info->width, info->height);
            if (info->nOutput > 0) {
                const xcb_randr_output_t output = xcb_randr_monitor_info_outputs(info)[0];
                auto outInfo = xcb_randr_get_output_info_reply(
                    x_.xcb(), xcb_randr_get_output_info(x_.xcb(), output, XCB_CURRENT_TIME), nullptr);
                if (outInfo) {
                    m.connector = X11Text::repairedUtf8(std::string(
                        reinterpret_cast<const char*>(xcb_randr_get_output_info_name(outInfo)),
                        static_cast<std::size_t>(xcb_randr_get_output_info_name_length(outInfo))));
                    std::free(outInfo);
                }
                if (auto bytes = edidBytes(output)) {
                    Edid::Problem problem = Edid::Problem::none;
                    m.edid = Edid::parse(*bytes, &problem);
                    if (!m.edid)
                        x_.logOnce("broken EDID " + m.connector,
                                   "x11: the EDID of output " + m.connector + " is " +
                                       Edid::describe(problem) +
                                       "; the display is known by its monitor name");
                }
            }
            if (m.name.empty()) m.name = m.connector;
            if (m.primary)
                out.insert(out.begin(), std::move(m));
            else
                out.push_back(std::move(m));
        }
        std::free(reply);
    }
    x_.collectQueued();
    // Global coordinates count from the primary monitor's top-left corner.
    origin_ = out.empty() ? Point{0, 0} : out.front().rootFrame.origin;
    return out;
}

Point X11Monitors::origin() {
    if (!origin_) read();
    return origin_.value_or(Point{0, 0});
}

std::optional<Rect> X11Monitors::workArea() {
    auto area = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_WORKAREA), 4096), "_NET_WORKAREA",
                             x_.root());
    if (!area || area->size() < 4) return std::nullopt;
    std::size_t desktop = 0;
    if (auto current = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_CURRENT_DESKTOP)),
                                    "_NET_CURRENT_DESKTOP", x_.root());
        current && !current->empty())
        desktop = (*current)[0];
    if ((desktop + 1) * 4 > area->size()) desktop = 0;
    const auto* a = &(*area)[desktop * 4];
    return Rect::make(static_cast<std::int32_t>(a[0]), static_cast<std::int32_t>(a[1]), a[2], a[3]);
}

std::vector<X11Strut> X11Monitors::parseStrut(const std::vector<std::uint32_t>& v, Size root) {
    if (v.size() != 4 && v.size() < 12) return {};
    const double w = root.width, h = root.height;
    // A strip's extent along its edge: [start, end] inclusive, the whole edge without one.
    auto span = [&](std::size_t start, double whole) -> std::pair<double, double> {
        if (v.size() < 12 || v[start + 1] < v[start]) return {0, whole};
        return {v[start], static_cast<double>(v[start + 1]) + 1};
    };
    std::vector<X11Strut> out;
    auto add = [&](X11Strut::Edge edge, Rect area) {
        if (area.width() > 0 && area.height() > 0) out.push_back(X11Strut{edge, area});
    };
    // Anything wider than the root itself is nonsense from the client.
    const double left = std::min<double>(v[0], w), right = std::min<double>(v[1], w),
                 top = std::min<double>(v[2], h), bottom = std::min<double>(v[3], h);
    if (left > 0) {
        auto [a, b] = span(4, h);
        add(X11Strut::Edge::left, Rect::make(0, a, left, b - a));
    }
    if (right > 0) {
        auto [a, b] = span(6, h);
        add(X11Strut::Edge::right, Rect::make(w - right, a, right, b - a));
    }
    if (top > 0) {
        auto [a, b] = span(8, w);
        add(X11Strut::Edge::top, Rect::make(a, 0, b - a, top));
    }
    if (bottom > 0) {
        auto [a, b] = span(10, w);
        add(X11Strut::Edge::bottom, Rect::make(a, h - bottom, b - a, bottom));
    }
    return out;
}

Rect X11Monitors::visibleFrame(const Rect& monitor, const std::vector<X11Strut>& struts) {
    double left = monitor.minX(), right = monitor.maxX(), top = monitor.minY(), bottom = monitor.maxY();
    for (const X11Strut& s : struts) {
        auto on = monitor.intersection(s.area);
        if (!on || on->width() <= 0 || on->height() <= 0) continue;
        switch (s.edge) {
            case X11Strut::Edge::left:
                left = std::max(left, on->maxX());
                break;
            case X11Strut::Edge::right:
                right = std::min(right, on->minX());
                break;
            case X11Strut::Edge::top:
                top = std::max(top, on->maxY());
                break;
            case X11Strut::Edge::bottom:
                bottom = std::min(bottom, on->minY());
                break;
        }
    }
    // Panels that would leave nothing of the monitor are not believed.
    if (right <= left || bottom <= top) return monitor;
    return Rect::make(left, top, right - left, bottom - top);
}

std::optional<std::vector<X11Strut>> X11Monitors::struts() {
    auto list = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_CLIENT_LIST), 65536),
                             "_NET_CLIENT_LIST", x_.root());
    if (!list || list->empty()) return std::nullopt;
    auto rootGeometry = xcb_get_geometry(x_.xcb(), x_.root());
    std::vector<std::pair<X11Connection::PropertyCookie, X11Connection::PropertyCookie>> cookies;
    for (std::uint32_t w : *list)
        cookies.emplace_back(x_.requestProperty(w, x_.atom(X11Atom::NET_WM_STRUT_PARTIAL), 12),
                             x_.requestProperty(w, x_.atom(X11Atom::NET_WM_STRUT), 4));
    Size root{static_cast<double>(x_.screen().width_in_pixels),
              static_cast<double>(x_.screen().height_in_pixels)};
    if (auto g = xcb_get_geometry_reply(x_.xcb(), rootGeometry, nullptr)) {
        root = Size{static_cast<double>(g->width), static_cast<double>(g->height)};
        std::free(g);
    }
    std::optional<std::vector<X11Strut>> out;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const xcb_window_t w = (*list)[i];
        auto partial = x_.cardinals(x_.takeProperty(cookies[i].first), "_NET_WM_STRUT_PARTIAL", w);
        auto plain = x_.cardinals(x_.takeProperty(cookies[i].second), "_NET_WM_STRUT", w);
        // The partial form says more; the plain one counts only without it.
        std::optional<std::vector<std::uint32_t>> values = partial && partial->size() >= 12 ? partial : plain;
        if (!values) continue;
        if (values->size() != 4 && values->size() < 12) {
            x_.logOnce("malformed strut", "x11: ignoring the panel strut of window " + X11Text::hex(w) +
                                              ": " + std::to_string(values->size()) + " numbers");
            continue;
        }
        if (!out) out.emplace();
        for (X11Strut& s : parseStrut(*values, root)) out->push_back(s);
    }
    x_.collectQueued();
    return out;
}

}  // namespace ordalux
