// The shared fixture of the X11 backend's tests: a real X server (Xvfb) and window manager
// (Openbox), real client windows from the test client program, and a plain connection of the
// test's own that checks what the interfaces answer against where the server says things are.

#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include "EdidBlock.h"
#include "XServerSupport.h"
#include "core/async/ManualMainLoop.h"
#include "core/model/Layout.h"
#include "engine/windows/AXWindow.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/LiveSnapMonitor.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/WindowSnapshotter.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TaskbarPresence.h"
#include "platform/x11/X11Text.h"
#include "platform/x11/X11TrayColours.h"
#include "support/TestDataHome.h"

namespace ordalux::x11test {

inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

inline std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// A second, plain connection: the test's own eyes on the server.
class Probe {
  public:
    explicit Probe(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Probe() { xcb_disconnect(c_); }
    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) {
        auto r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // The outermost window holding the client (the window manager's frame) and its geometry
    // in root coordinates, borders included.
    std::optional<Rect> frameOf(xcb_window_t window) {
        xcb_window_t w = window;
        for (;;) {
            auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            if (!tree) return std::nullopt;
            xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_ || parent == XCB_NONE) break;
            w = parent;
        }
        auto g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!g) return std::nullopt;
        Rect r = Rect::make(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }

    void setProperty(xcb_window_t w, const char* name, xcb_atom_t type, std::uint8_t format,
                     std::uint32_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, count, data);
        sync();
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

// Another program's connection to the server, standing for a selection owner (a settings
// manager, another copy of this program): what it owns goes when it ends.
class OtherProgram {
  public:
    explicit OtherProgram(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~OtherProgram() { end(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    xcb_connection_t* c() const { return c_; }
    // Closes the connection, as the program's end does.
    void end() {
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
    }

    xcb_atom_t atom(const std::string& name) {
        auto r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    // An unmapped window, as selection owners keep them.
    xcb_window_t makeWindow() {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        return w;
    }
    void setProperty(xcb_window_t w, const std::string& name, xcb_atom_t type, std::uint8_t format,
                     std::uint32_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, count, data);
        sync();
    }
    void own(const std::string& selection, xcb_window_t owner) {
        xcb_set_selection_owner(c_, owner, atom(selection), XCB_CURRENT_TIME);
        sync();
    }
    xcb_window_t ownerOf(const std::string& selection) {
        auto r = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(selection)), nullptr);
        const xcb_window_t owner = r ? r->owner : static_cast<xcb_window_t>(XCB_NONE);
        std::free(r);
        return owner;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

class X11DesktopTest : public ::testing::Test {
  protected:
    static constexpr std::chrono::seconds waitLimit{60};

    void start(bool withWindowManager) {
        std::string why;
        server_ = XServer::shared(withWindowManager, &why);
        if (!server_) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(withWindowManager, why);
        std::string error;
        x11_ = makeX11Platform(loop_, server_->display(), &error);
        ASSERT_TRUE(x11_) << error;
        probe_ = std::make_unique<Probe>(server_->display());
    }
    void SetUp() override { start(true); }

    TestClient client(const std::vector<WindowPlan>& windows, const std::string& windowClass,
                      bool setPid = true, bool closable = true) {
        auto c = x11test::startClient(*server_, windows, windowClass, setPid, closable);
        if (!c) ADD_FAILURE() << "the test client did not start";
        return c ? std::move(*c) : TestClient{};
    }
    // Lets everything the server sent so far reach the handlers on the main loop.
    void deliverEvents() {
        x11_->connection().sync();
        x11_->pump().drain();
        loop_.runUntilIdle();
    }
    // Waits for the server (and the window manager) until `done` holds, delivering events
    // meanwhile; false when it never did. The bound only ends a wait that fails: far beyond
    // what any wait takes on a machine busy with other work (a flood of 100,000 events, on two
    // cores shared with other suites, took over 5 s).
    bool eventually(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        for (;;) {
            deliverEvents();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            x11_->connection().waitForEvent([](const xcb_generic_event_t&) { return true; },
                                            std::chrono::milliseconds(50));
        }
    }
    Platform platform() { return x11_->platform(); }
    Accessibility& ax() { return x11_->accessibility(); }

    testsupport::TestDataHome home_;
    ManualMainLoop loop_;
    XServer* server_ = nullptr;
    std::unique_ptr<X11Platform> x11_;
    std::unique_ptr<Probe> probe_;
};

class X11DisplaysTest : public X11DesktopTest {
  protected:
    void SetUp() override {
        X11DesktopTest::SetUp();
        if (!server_ || HasFatalFailure()) return;
        // The server is shared by the whole binary: a panel of an earlier test, its client gone,
        // may still be in a busy window manager's hands, and its leaving would be told in the
        // middle of this test. The test starts once every monitor is whole again.
        ASSERT_TRUE(eventually([&] {
            const auto displays = DisplayWatcher::currentDisplays(x11_->displays());
            return std::all_of(displays.begin(), displays.end(),
                               [](const DisplayInfo& d) { return d.visibleFrame == d.frame; });
        }));
    }
    void TearDown() override {
        if (!server_) return;
        // The server is shared by the whole binary: leave its monitors as they were.
        x11test::run({"xrandr", "--delmonitor", "LEFT"}, server_->display());
        x11test::run({"xrandr", "--delmonitor", "RIGHT"}, server_->display());
        x11test::run({"xrandr", "--output", "screen", "--noprimary"}, server_->display());
        if (modeAdded_) {
            x11test::run({"xrandr", "--output", "screen", "--mode", "1600x1000", "--fb", "1600x1000"},
                         server_->display());
            x11test::run({"xrandr", "--delmode", "screen", "ordalux-1280x800"}, server_->display());
            x11test::run({"xrandr", "--rmmode", "ordalux-1280x800"}, server_->display());
        }
        if (output_) xcb_randr_delete_output_property(probe_->c(), output_, probe_->atom("EDID"));
        probe_->sync();
    }
    xcb_randr_output_t output() {
        auto res = xcb_randr_get_screen_resources_reply(
            probe_->c(), xcb_randr_get_screen_resources(probe_->c(), probe_->root()), nullptr);
        if (res && xcb_randr_get_screen_resources_outputs_length(res) > 0)
            output_ = xcb_randr_get_screen_resources_outputs(res)[0];
        std::free(res);
        return output_;
    }
    void setEdid(const std::vector<std::uint8_t>& bytes) {
        xcb_randr_change_output_property(probe_->c(), output(), probe_->atom("EDID"), XCB_ATOM_INTEGER, 8,
                                         XCB_PROP_MODE_REPLACE, static_cast<std::uint32_t>(bytes.size()),
                                         bytes.data());
        probe_->sync();
    }
    // Two monitors side by side on the one screen: LEFT (900 wide, primary) and RIGHT (700 wide).
    void splitIntoLeftAndRight() {
        ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "LEFT", "900/238x1000/265+0+0", "screen"},
                               server_->display()),
                  0);
        ASSERT_EQ(x11test::run({"xrandr", "--setmonitor", "RIGHT", "700/185x1000/265+900+0", "none"},
                               server_->display()),
                  0);
    }
    xcb_randr_output_t output_ = 0;
    bool modeAdded_ = false;
};

}  // namespace ordalux::x11test
