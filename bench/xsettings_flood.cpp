// Another X client that rewrites the desktop's settings without pause, to see how a program that
// follows them copes (bench/flood-xsettings.sh drives it against the real program).
//   bench_xsettings_flood SECONDS [LAST [RATE]]
// Rewrites _XSETTINGS_SETTINGS on the window that owns _XSETTINGS_S<screen> (taking the selection
// with a window of its own when no settings manager runs) for SECONDS, as fast as the server takes
// it or RATE times a second: each table sets Gtk/EnableAnimations, 1 and 0 in turn, with a new
// serial; the last one to LAST (default 0, animations off). Then it prints the count of writes and, while it
// owns the selection, keeps it until its standard input closes or it is ended.

#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A table of one integer setting, little-endian, as managers write it.
std::vector<std::uint8_t> table(std::uint32_t serial, std::int32_t animations) {
    const std::string name = "Gtk/EnableAnimations";
    std::vector<std::uint8_t> out;
    const auto card32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.insert(out.end(), {0, 0, 0, 0});  // byte order, padding
    card32(serial);
    card32(1);                      // one setting
    out.insert(out.end(), {0, 0});  // integer, padding
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.push_back(0);
    out.insert(out.end(), name.begin(), name.end());
    while (out.size() % 4) out.push_back(0);
    card32(serial);  // last change
    card32(static_cast<std::uint32_t>(animations));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::atof(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s SECONDS [LAST [RATE]]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const std::int32_t last = argc > 2 ? std::atoi(argv[2]) : 0;
    const double rate = argc > 3 ? std::atof(argv[3]) : 0;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "xsettings_flood: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t selection = intern(c, "_XSETTINGS_S" + std::to_string(screenNumber));
    const xcb_atom_t property = intern(c, "_XSETTINGS_SETTINGS");

    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    xcb_window_t window = owner ? owner->owner : static_cast<xcb_window_t>(XCB_NONE);
    std::free(owner);
    const bool own = window == XCB_NONE;
    if (own) {
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    }

    const std::vector<std::uint8_t> tables[2] = {table(1, 0), table(2, 1)};
    const auto write = [&](const std::vector<std::uint8_t>& bytes) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::uint64_t writes = 0;
    for (auto now = start; now < end; now = Clock::now()) {
        if (rate > 0) {
            // Paced: as many writes as are due by now.
            const auto due =
                static_cast<std::uint64_t>(std::chrono::duration<double>(now - start).count() * rate);
            if (writes >= due) {
                xcb_flush(c);
                usleep(1000);
                continue;
            }
            while (writes < due) write(tables[writes++ % 2]);
            continue;
        }
        // The clock is read once per thousand writes; xcb sends them as its buffer fills.
        for (int i = 0; i < 1000; ++i) write(tables[writes++ % 2]);
    }
    write(table(3, last));
    ++writes;
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%llu writes in %.1f s (%.0f a second)\n", static_cast<unsigned long long>(writes), took,
                static_cast<double>(writes) / took);
    std::fflush(stdout);
    if (own) {
        char byte = 0;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    xcb_disconnect(c);
    return 0;
}
