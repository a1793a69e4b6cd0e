#pragma once

// A small fixture for tests of one X11 facility against the test binary's own X server
// (Xvfb with Openbox): the backend on its connection, and plain connections standing for
// other programs on the same display.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XServerSupport.h"
#include "core/async/ManualMainLoop.h"
#include "platform/x11/X11Platform.h"
#include "support/TestDataHome.h"

namespace ordalux::x11test {

// Another program's connection to the server: what it owns (windows, selections) goes when
// it disconnects, as when that program ends.
class OtherClient {
  public:
    explicit OtherClient(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~OtherClient() { disconnect(); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }
    bool connected() const { return c_ != nullptr && !xcb_connection_has_error(c_); }
    void disconnect() {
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

    // An unmapped window of this client, as selection owners keep them.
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
        xcb_window_t owner = r ? r->owner : static_cast<xcb_window_t>(XCB_NONE);
        std::free(r);
        return owner;
    }

  private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

class FacilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        server_ = XServer::shared(true, &why);
        if (!server_) GTEST_SKIP() << why;
        x11_ = openPlatform();
        ASSERT_TRUE(x11_);
    }

    std::unique_ptr<X11Platform> openPlatform() {
        std::string error;
        auto platform = makeX11Platform(loop_, server_->display(), &error);
        EXPECT_TRUE(platform) << error;
        return platform;
    }
    std::unique_ptr<OtherClient> otherClient() { return std::make_unique<OtherClient>(server_->display()); }

    // Lets everything the server sent so far reach the handlers on the main loop.
    void deliverEvents(X11Platform& x11) {
        x11.connection().sync();
        x11.pump().drain();
        loop_.runUntilIdle();
    }
    // Delivers events to each platform until `done` holds; false when it never did within a
    // few seconds.
    bool eventually(const std::function<bool()>& done, std::vector<X11Platform*> platforms = {}) {
        if (platforms.empty()) platforms.push_back(x11_.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            for (X11Platform* p : platforms) deliverEvents(*p);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            platforms.front()->connection().waitForEvent([](const xcb_generic_event_t&) { return true; },
                                                         std::chrono::milliseconds(20));
        }
    }

    testsupport::TestDataHome home_;
    ManualMainLoop loop_;
    XServer* server_ = nullptr;
    std::unique_ptr<X11Platform> x11_;
};

}  // namespace ordalux::x11test
