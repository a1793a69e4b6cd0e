// What the whole program tells the terminal at its start, where nothing else tells it: that this
// copy is paused while another copy runs, and that its actions cannot be reached without a session
// bus.

#include <unistd.h>
#include <xcb/xcb.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/controller/AppController.h"
#include "compose/CommandLine.h"
#include "compose/Composition.h"
#include "compose/MenuBar.h"
#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "platform/sim/SimWallClock.h"
#include "platform/x11/X11Presence.h"
#include "platform/x11/XServerSupport.h"  // the tests' X server
#include "support/ComposeTestSupport.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedVariable.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What is written to the terminal (standard error) while it lives.
class TerminalText {
  public:
    TerminalText() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~TerminalText() { std::cerr.rdbuf(previous_); }
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;
    std::string str() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

// Another copy of the program on the display, as it shows itself: the first copy's selection,
// owned by a window naming its process (the test's parent, started before the test), this
// machine and the program's identifier. It goes with its connection.
class OtherCopy {
  public:
    explicit OtherCopy(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const auto pid = static_cast<std::uint32_t>(::getppid());
        char machine[256] = {};
        ::gethostname(machine, sizeof machine - 1);
        const std::string identifier = "com.quorvane.ordalux.direct";
        set(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, 1, &pid);
        set(w, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(machine)),
            machine);
        set(w, X11Presence::identifierProperty, atom("UTF8_STRING"), 8,
            static_cast<std::uint32_t>(identifier.size()), identifier.data());
        xcb_set_selection_owner(c_, w, atom(X11Presence::selectionName(0, 0)), XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~OtherCopy() { xcb_disconnect(c_); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

  private:
    xcb_atom_t atom(const std::string& name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    void set(xcb_window_t w, const std::string& name, xcb_atom_t type, std::uint8_t format,
             std::uint32_t count, const void* data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, format, count, data);
    }

    xcb_connection_t* c_;
};

// A copy started while another runs is paused: the line it prints at its start says so, and why;
// the first copy's says nothing of a pause. (The tests' desktop shows no tray: the line is the one
// that says so.)
TEST(TerminalLinesTest, ACopyStartedWhileAnotherRunsSaysItIsPausedAndWhy) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) GTEST_SKIP() << whyNot;
    testsupport::ScopedVariable display("DISPLAY", server->display());
    const std::string paused = "It is paused: another copy of Ordalux is running and handling your windows";
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another copy runs" : "the only copy");
        testsupport::TestDataHome home;
        std::unique_ptr<OtherCopy> other;
        if (another) other = std::make_unique<OtherCopy>(server->display());
        ManualMainLoop loop;
        Composition::Options options = composetest::wholeProgram(Backend::x11, nullptr);
        options.makeStatusItem = trayMenuBar();
        std::string error;
        auto program = Composition::make(loop, options, &error);
        ASSERT_NE(program, nullptr) << error;
        TerminalText terminal;
        program->launch();
        loop.runUntilIdle();
        ASSERT_NE(program->delegate().controller(), nullptr);
        EXPECT_EQ(program->delegate().controller()->isPaused(), another);
        const std::string text = terminal.str();
        EXPECT_THAT(text, HasSubstr("ordalux: this desktop shows no system tray"));
        if (another)
            EXPECT_THAT(text, HasSubstr(paused));
        else
            EXPECT_THAT(text, Not(HasSubstr("paused")));
    }
}

// Without a session bus nobody can reach the actions (`ordalux action`): one line says so. With
// one, nothing is said.
TEST(TerminalLinesTest, WithoutASessionBusOneLineSaysTheActionsCannotBeReached) {
    const std::string line =
        "ordalux: there is no session bus, so \"ordalux action\" cannot reach Ordalux; it runs all the "
        "same.\n";
    auto& privateBus = testsupport::PrivateSessionBus::shared();
    for (const bool bus : {false, true}) {
        SCOPED_TRACE(bus ? "a session bus" : "no session bus");
        if (bus && !privateBus.available())
            GTEST_SKIP() << "no private session bus: " << privateBus.problem();
        testsupport::ScopedVariable address(
            "DBUS_SESSION_BUS_ADDRESS", bus ? privateBus.address() : "unix:path=/nonexistent/ordalux-no-bus");
        testsupport::TestDataHome home;
        ManualMainLoop loop;
        SimWallClock wallClock(loop, CalendarZone::current());
        Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock);
        options.servesActions = true;
        TerminalText terminal;
        std::string error;
        auto program = Composition::make(loop, options, &error);
        ASSERT_NE(program, nullptr) << error;
        program->launch();
        loop.runUntilIdle();
        EXPECT_EQ(program->actionService() != nullptr, bus);
        const std::string text = terminal.str();
        if (bus) {
            EXPECT_THAT(text, Not(HasSubstr("session bus")));
        } else {
            EXPECT_THAT(text, HasSubstr(line));
            EXPECT_EQ(text.find(line), text.rfind(line));
        }
    }
}

}  // namespace
}  // namespace ordalux
