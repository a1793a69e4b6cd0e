// The program's windows keep out of the task bar and the pager from their first map, as the
// window manager maps them: also a window closed and opened again at once, over and over.

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11TaskbarPresence.h"
#include "platform/x11/XServerSupport.h"
#include "ui/shell/QtApplication.h"
#include "x11windows/EventsUntil.h"

namespace ordalux {
namespace {

// A task bar's eyes on one window: what the window manager and the program say of it, read over
// a plain connection of the test's own, which also hears every request sent to the root window.
class TaskbarEyes {
  public:
    explicit TaskbarEyes(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        state_ = atom("_NET_WM_STATE");
        wmState_ = atom("WM_STATE");
        skipTaskbar_ = atom("_NET_WM_STATE_SKIP_TASKBAR");
        skipPager_ = atom("_NET_WM_STATE_SKIP_PAGER");
        sync();
    }
    ~TaskbarEyes() { xcb_disconnect(c_); }

    xcb_atom_t stateAtom() const { return state_; }

    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    // Managed by the window manager and on screen: WM_STATE Normal on a viewable window.
    bool shown(xcb_window_t window) {
        auto state = atoms(window, wmState_, wmState_);
        auto attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable && !state.empty() && state.front() == 1;
    }
    bool skipsTaskbarAndPager(xcb_window_t window) {
        const auto state = atoms(window, state_, XCB_ATOM_ATOM);
        auto has = [&](xcb_atom_t a) { return std::find(state.begin(), state.end(), a) != state.end(); };
        return has(skipTaskbar_) && has(skipPager_);
    }
    // The _NET_WM_STATE requests sent to the window manager about `window` since the last call.
    int stateRequests(xcb_window_t window) {
        sync();
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->window == window && message->type == state_) ++count;
            }
            std::free(event);
        }
        return count;
    }

  private:
    xcb_atom_t atom(const char* name) {
        auto r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::string(name).size()), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    std::vector<std::uint32_t> atoms(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        auto reply =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 64), nullptr);
        std::vector<std::uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            out.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t state_ = 0, wmState_ = 0, skipTaskbar_ = 0, skipPager_ = 0;
};

// The program with its policy off, its task-bar presence wired as the composition wires it (over
// the backend's own connection), and one window of its own.
class TaskbarPolicyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        server_ = x11test::XServer::shared(true, &whyNot);
        if (!server_) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
        connection_ = X11Connection::open(server_->display());
        ASSERT_TRUE(connection_);
        presence_ = std::make_unique<X11TaskbarPresence>(*connection_);
        application_.setTaskbarPresence(QtApplication::TaskbarPresence{
            .beforeMap = [this](
                             std::uintptr_t window,
                             bool shown) { presence_->prepareMap(static_cast<xcb_window_t>(window), shown); },
            .apply = [this](std::uintptr_t window,
                            bool shown) { presence_->apply(static_cast<xcb_window_t>(window), shown); }});
        application_.setActivationPolicy(ActivationPolicy::accessory);
        eyes_ = std::make_unique<TaskbarEyes>(server_->display());
        settings_.setWindowTitle(QStringLiteral("Settings"));
        settings_.setGeometry(300, 200, 320, 200);
    }

    // Opens the window and checks it as a task bar sees it once the window manager shows it.
    void openAndCheck(int opening) {
        settings_.show();
        const auto window = static_cast<xcb_window_t>(settings_.winId());
        ASSERT_TRUE(processEventsUntil([&] { return eyes_->shown(window); })) << "opening " << opening;
        // Every request the window manager had before it is handled.
        ASSERT_TRUE(connection_->syncWithWindowManager(std::chrono::seconds(5)));
        EXPECT_TRUE(eyes_->skipsTaskbarAndPager(window)) << "opening " << opening;
        // Right from the map: nothing had to take it out of the task bar afterwards.
        EXPECT_EQ(eyes_->stateRequests(window), 0) << "opening " << opening;
    }

    x11test::XServer* server_ = nullptr;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11TaskbarPresence> presence_;
    QtApplication application_;
    std::unique_ptr<TaskbarEyes> eyes_;
    QWidget settings_;
};

// Closing a window ends its native window: each opening maps a new one.
TEST_F(TaskbarPolicyTest, AWindowClosedAndOpenedAgainAtOnceKeepsOutOfTheTaskbarFromItsFirstMap) {
    for (int opening = 1; opening <= 100; ++opening) {
        openAndCheck(opening);
        settings_.close();
    }
}

// Hiding keeps the native window, which the window manager lets go of in its own time (and clears
// its state then). Here it falls behind: stopped while the window is hidden, it goes on once the
// window's state is written, or after a moment when nothing is written meanwhile, and so lets go
// of the window while the program opens it again.
TEST_F(TaskbarPolicyTest, AWindowHiddenAndShownAgainBeforeTheWindowManagerLetGoOfItKeepsOutOfTheTaskbar) {
    const pid_t manager = server_->windowManagerPid();
    ASSERT_GT(manager, 0);
    struct Resume {  // never left stopped for the tests after this one
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{manager};
    openAndCheck(1);
    const auto window = static_cast<xcb_window_t>(settings_.winId());
    xcb_connection_t* watch = xcb_connect(server_->display().c_str(), nullptr);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(watch, window, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(watch, xcb_get_input_focus(watch), nullptr));
    for (int opening = 2; opening <= 6; ++opening) {
        ASSERT_EQ(::kill(manager, SIGSTOP), 0);
        settings_.hide();
        // What the window heard before is not what it hears next.
        std::free(xcb_get_input_focus_reply(watch, xcb_get_input_focus(watch), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(watch)) std::free(e);
        std::thread goOn([watch, manager, state = eyes_->stateAtom()] {
            // Well inside the time the program gives a window manager to let go.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            bool written = false;
            while (!written && std::chrono::steady_clock::now() < deadline) {
                pollfd readable{xcb_get_file_descriptor(watch), POLLIN, 0};
                ::poll(&readable, 1, 10);
                while (xcb_generic_event_t* e = xcb_poll_for_event(watch)) {
                    written = written || ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                                          reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == state);
                    std::free(e);
                }
            }
            ::kill(manager, SIGCONT);
        });
        openAndCheck(opening);
        goOn.join();
    }
    xcb_disconnect(watch);
}

}  // namespace
}  // namespace ordalux
