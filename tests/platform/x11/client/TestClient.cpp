// A small X client for the X11 backend's tests: it opens the windows its arguments describe,
// prints their ids and "ready" once the window manager has mapped them, and lives until its
// standard input closes (with --stay: until it is killed or the server goes). Its windows
// accept the polite close (WM_DELETE_WINDOW) unless --no-close is given; it prints
// "closed ID" for each and ends when the last one is closed.
//
//   ordalux_x11_test_client [--display NAME] [--class INSTANCE,CLASS] [--no-pid] [--stay] [--no-close]
//       --window TITLE,X,Y,W,H[,min=WxH][,max=WxH][,border=N][,dock][,strut=N:N:…] …
//
// A border is the width the window asks for when it is created (as toolkits of old do); a
// reparenting window manager takes it away.
// A dock window has the panel type; a strut is the twelve numbers of _NET_WM_STRUT_PARTIAL.
//
// Titles are taken byte for byte, so a test can hand over text that is not valid UTF-8.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Plan {
    std::string title;
    int x = 0, y = 0, w = 100, h = 100;
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    int border = 0;
    bool dock = false;
    std::vector<std::uint32_t> strut;
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : 0;
    std::free(reply);
    return a;
}

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::string display, instance = "ordalux-test", className = "OrdaluxTest";
    bool setPid = true, stay = false, closable = true;
    std::vector<Plan> plans;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--display" && i + 1 < argc) {
            display = argv[++i];
        } else if (arg == "--class" && i + 1 < argc) {
            auto parts = split(argv[++i], ',');
            if (parts.size() == 2) instance = parts[0], className = parts[1];
        } else if (arg == "--stay") {
            stay = true;
        } else if (arg == "--no-close") {
            closable = false;
        } else if (arg == "--no-pid") {
            setPid = false;
        } else if (arg == "--window" && i + 1 < argc) {
            auto parts = split(argv[++i], ',');
            if (parts.size() < 5) return 2;
            Plan s;
            s.title = parts[0];
            s.x = std::atoi(parts[1].c_str());
            s.y = std::atoi(parts[2].c_str());
            s.w = std::atoi(parts[3].c_str());
            s.h = std::atoi(parts[4].c_str());
            for (std::size_t k = 5; k < parts.size(); ++k) {
                int a = 0, b = 0;
                if (std::sscanf(parts[k].c_str(), "min=%dx%d", &a, &b) == 2) s.minW = a, s.minH = b;
                if (std::sscanf(parts[k].c_str(), "max=%dx%d", &a, &b) == 2) s.maxW = a, s.maxH = b;
                if (std::sscanf(parts[k].c_str(), "border=%d", &a) == 1) s.border = a;
                if (parts[k] == "dock") s.dock = true;
                if (parts[k].rfind("strut=", 0) == 0)
                    for (const std::string& n : split(parts[k].substr(6), ':'))
                        s.strut.push_back(static_cast<std::uint32_t>(std::strtoul(n.c_str(), nullptr, 10)));
            }
            plans.push_back(s);
        } else {
            return 2;
        }
    }
    xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netName = intern(c, "_NET_WM_NAME"), utf8 = intern(c, "UTF8_STRING"),
                     netPid = intern(c, "_NET_WM_PID"), protocols = intern(c, "WM_PROTOCOLS"),
                     deleteWindow = intern(c, "WM_DELETE_WINDOW"),
                     windowType = intern(c, "_NET_WM_WINDOW_TYPE"),
                     dockType = intern(c, "_NET_WM_WINDOW_TYPE_DOCK"),
                     strutPartial = intern(c, "_NET_WM_STRUT_PARTIAL");

    std::set<xcb_window_t> unmapped;
    std::vector<xcb_window_t> windows;
    for (const Plan& s : plans) {
        xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(s.x),
                          static_cast<std::int16_t>(s.y), static_cast<std::uint16_t>(s.w),
                          static_cast<std::uint16_t>(s.h), static_cast<std::uint16_t>(s.border),
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        setText(c, w, netName, utf8, s.title);
        setText(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, s.title);
        std::string cls = instance + '\0' + className + '\0';
        setText(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, cls);
        if (setPid) {
            const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netPid, XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        if (s.dock)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, windowType, XCB_ATOM_ATOM, 32, 1, &dockType);
        if (!s.strut.empty())
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, strutPartial, XCB_ATOM_CARDINAL, 32,
                                static_cast<std::uint32_t>(s.strut.size()), s.strut.data());
        if (closable)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        // The position is the user's: the window manager keeps it instead of placing the window.
        std::uint32_t hints[18] = {};
        hints[0] = 1 | 2;  // USPosition | USSize
        hints[1] = static_cast<std::uint32_t>(s.x);
        hints[2] = static_cast<std::uint32_t>(s.y);
        hints[3] = static_cast<std::uint32_t>(s.w);
        hints[4] = static_cast<std::uint32_t>(s.h);
        if (s.minW > 0)
            hints[0] |= 16, hints[5] = static_cast<std::uint32_t>(s.minW),
                            hints[6] = static_cast<std::uint32_t>(s.minH);
        if (s.maxW > 0)
            hints[0] |= 32, hints[7] = static_cast<std::uint32_t>(s.maxW),
                            hints[8] = static_cast<std::uint32_t>(s.maxH);
        hints[17] = 1;  // north-west gravity
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
        xcb_map_window(c, w);
        windows.push_back(w);
        unmapped.insert(w);
    }
    xcb_flush(c);
    while (!unmapped.empty()) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e) return 4;
        if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY)
            unmapped.erase(reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
        std::free(e);
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    for (xcb_window_t w : windows) std::printf("%u\n", static_cast<unsigned>(w));
    std::printf("ready\n");
    std::fflush(stdout);

    // Serve events until told to go (standard input closes) or the server goes.
    pollfd fds[2] = {{stay ? -1 : 0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    std::set<xcb_window_t> open(windows.begin(), windows.end());
    while (!open.empty()) {
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) {
            char buf[64];
            if (::read(0, buf, sizeof buf) <= 0) break;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                if (m->type == protocols && m->data.data32[0] == deleteWindow && open.erase(m->window)) {
                    xcb_destroy_window(c, m->window);
                    xcb_flush(c);
                    std::printf("closed %u\n", static_cast<unsigned>(m->window));
                    std::fflush(stdout);
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c)) break;
    }
    xcb_disconnect(c);
    return 0;
}
