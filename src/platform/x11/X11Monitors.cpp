#include "platform/x11/X11Monitors.h"

#include <xcb/randr.h>

#include <cstdlib>

#include "platform/x11/X11Text.h"

namespace ordalux {

X11Monitors::X11Monitors(X11Connection& connection) : x_(connection) {
    if (x_.hasRandr()) {
        xcb_randr_select_input(x_.xcb(), x_.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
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
        x_.xcb(), xcb_randr_get_output_property(x_.xcb(), output, edid, XCB_GET_PROPERTY_TYPE_ANY, 0, 128, 0, 0),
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
        auto reply = xcb_randr_get_monitors_reply(x_.xcb(), xcb_randr_get_monitors(x_.xcb(), x_.root(), 1), nullptr);
        if (!reply) return out;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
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
                    m.connector = X11Text::repairedUtf8(
                        std::string(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(outInfo)),
                                    static_cast<std::size_t>(xcb_randr_get_output_info_name_length(outInfo))));
                    std::free(outInfo);
                }
                if (auto bytes = edidBytes(output)) {
                    Edid::Problem problem = Edid::Problem::none;
                    m.edid = Edid::parse(*bytes, &problem);
                    if (!m.edid)
                        x_.logOnce("broken EDID " + m.connector,
                                   "x11: the EDID of output " + m.connector + " is " + Edid::describe(problem) +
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
    // Global coordinates count from the primary monitor's top-left corner.
    origin_ = out.empty() ? Point{0, 0} : out.front().rootFrame.origin;
    return out;
}

Point X11Monitors::origin() {
    if (!origin_) read();
    return origin_.value_or(Point{0, 0});
}

std::optional<Rect> X11Monitors::workArea() {
    auto area = x_.cardinals(x_.property(x_.root(), x_.atom(X11Atom::NET_WORKAREA), 4096), "_NET_WORKAREA", x_.root());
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

}  // namespace ordalux
