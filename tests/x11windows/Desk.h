#pragma once

#include <QApplication>
#include <QMargins>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/prefs/Prefs.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "platform/Alerts.h"
#include "platform/UserDefaults.h"
#include "platform/qt/QtAlerts.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XServerSupport.h"
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"
#include "ui/kit/Motion.h"
#include "ui/kit/WindowFrames.h"
#include "x11windows/HoldingWindowManager.h"

namespace ordalux::x11test {

// What the window manager says of the program's windows, read over a connection of the test's own.
class Desk {
  public:
    explicit Desk(const std::string& display) : x_(X11Connection::open(display)) {}
    bool ready() const { return x_ != nullptr; }

    std::vector<std::uint32_t> rootWindows(const char* property) {
        auto value = x_->property(x_->root(), x_->atom(property));
        return value ? value->cardinals() : std::vector<std::uint32_t>{};
    }
    // The managed windows, bottom to top.
    std::vector<std::uint32_t> stacking() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }
    std::optional<std::uint32_t> active() {
        auto windows = rootWindows("_NET_ACTIVE_WINDOW");
        if (windows.empty()) return std::nullopt;
        return windows.front();
    }
    std::optional<std::uint32_t> transientFor(std::uint32_t window) {
        auto value = x_->property(window, XCB_ATOM_WM_TRANSIENT_FOR);
        if (!value || value->cardinals().empty()) return std::nullopt;
        return value->cardinals().front();
    }
    // The window's own area on the screen, as the server has it now.
    std::optional<QRect> area(std::uint32_t window) {
        xcb_connection_t* c = x_->xcb();
        auto* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, x_->root(), 0, 0), nullptr);
        std::optional<QRect> found;
        if (size && place) found = QRect(place->dst_x, place->dst_y, size->width, size->height);
        std::free(size);
        std::free(place);
        return found;
    }
    // Whether `upper` lies above `lower` in the stacking order.
    bool above(std::uint32_t upper, std::uint32_t lower) {
        auto order = stacking();
        auto u = std::find(order.begin(), order.end(), upper),
             l = std::find(order.begin(), order.end(), lower);
        return u != order.end() && l != order.end() && u > l;
    }

    // The window with the frame the window manager put round it, from its frame extents; nothing
    // until it has framed it with a title bar.
    std::optional<QRect> framed(std::uint32_t window) {
        auto extents = x_->property(window, x_->atom("_NET_FRAME_EXTENTS"));
        const auto e =
            extents ? extents->cardinals() : std::vector<std::uint32_t>{};  // left, right, top, bottom
        auto own = area(window);
        if (e.size() != 4 || e[2] == 0 || !own) return std::nullopt;
        return own->marginsAdded(QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]),
                                          static_cast<int>(e[1]), static_cast<int>(e[3])));
    }

    // Whether the window manager has let go of the window: it is a child of the root again.
    bool released(std::uint32_t window) {
        xcb_connection_t* c = x_->xcb();
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        const bool free = tree && tree->parent == x_->root();
        std::free(tree);
        return free;
    }
    // Moves a window that the window manager does not hold, the request going straight through.
    void moveUnheld(std::uint32_t window, QPoint to) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x()),
                                        static_cast<std::uint32_t>(to.y())};
        xcb_configure_window(x_->xcb(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(x_->xcb());
    }

    // Tells a window it is at `place` (its own area, on the root), as a window manager's notice
    // does: a ConfigureNotify sent to it, which the window takes as it comes.
    void tellPlace(std::uint32_t window, QRect place) {
        xcb_configure_notify_event_t notice{};
        notice.response_type = XCB_CONFIGURE_NOTIFY;
        notice.event = window;
        notice.window = window;
        notice.x = static_cast<std::int16_t>(place.x());
        notice.y = static_cast<std::int16_t>(place.y());
        notice.width = static_cast<std::uint16_t>(place.width());
        notice.height = static_cast<std::uint16_t>(place.height());
        xcb_send_event(x_->xcb(), 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&notice));
        xcb_flush(x_->xcb());
    }

    // Asks the window manager to move a window it holds, as a user's drag would: the window's own
    // area to `to`.
    void askToMove(std::uint32_t window, QPoint to) {
        constexpr std::uint32_t staticGravity = 10, xGiven = 1 << 8, yGiven = 1 << 9, fromUser = 2 << 12;
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = x_->atom("_NET_MOVERESIZE_WINDOW");
        m.data.data32[0] = staticGravity | xGiven | yGiven | fromUser;
        m.data.data32[1] = static_cast<std::uint32_t>(to.x());
        m.data.data32[2] = static_cast<std::uint32_t>(to.y());
        xcb_send_event(x_->xcb(), 0, x_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(x_->xcb());
    }

  private:
    std::unique_ptr<X11Connection> x_;
};

// Keeps `frame` (Qt's units) as the frame of the window named `name`, as an earlier run leaves it.
inline void keepFrame(UserDefaults& defaults, const std::string& name, const QRect& frame) {
    defaults.set(WindowFrames::key(name), std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " +
                                              std::to_string(frame.width()) + " " +
                                              std::to_string(frame.height()));
}

// Shows an alert with `message` over the program's `window` as the program does, the test's
// window manager served meanwhile, and answers it with its default button once it is shown: where
// the server had the alert then; nothing if it never showed.
inline std::optional<QRect> alertAreaOver(ProgramWindow window, const std::string& message,
                                          HoldingWindowManager& manager, Desk& desk) {
    std::optional<QRect> alertArea;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        manager.serve();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        alertArea = desk.area(static_cast<std::uint32_t>(box->winId()));
        box->defaultButton()->click();
    });
    answer.start(10);
    AlertSpec alert;
    alert.message = message;
    alert.window = window;
    QtAlerts().runModal(alert);
    answer.stop();
    return alertArea;
}

// The whole program on the X11 backend as a child test runs it: a data home of its own, motion
// instant, onboarded and launched on its loop. `composition` is null, with the reason in `error`,
// when it could not be made.
struct LaunchedProgram {
    LaunchedProgram() {
        Motion::setInstant(true);
        composition = Composition::make(loop, composetest::wholeProgram(Backend::x11, nullptr), &error);
        if (!composition) return;
        composition->prefs().setHasOnboarded(true);
        composition->launch();
    }

    testsupport::TestDataHome home;
    ManualMainLoop loop;
    std::string error;
    std::unique_ptr<Composition> composition;
};

// A desk of a test's own: an X server with Openbox of the given screen size ("3840x1080x24"), cut
// into monitors (xrandr's --setmonitor arguments, one monitor each). Null, with the reason, when
// it cannot be made.
inline std::unique_ptr<XServer> startDesk(const std::string& screen,
                                          const std::vector<std::vector<std::string>>& monitors,
                                          std::string* whyNot) {
    auto server = XServer::startOwn(true, screen, whyNot);
    if (!server) return nullptr;
    for (const auto& monitor : monitors) {
        std::vector<std::string> command{"xrandr", "--setmonitor"};
        command.insert(command.end(), monitor.begin(), monitor.end());
        if (run(command, server->display()) != 0) {
            *whyNot = "xrandr could not set the monitor " + monitor.front();
            return nullptr;
        }
    }
    return server;
}

// What a child test process did: whether it passed, and what it printed.
struct ChildTests {
    bool passed = false;
    std::string output;
};

// Runs this binary again on `display` as a child (ORDALUX_X11_TEST_CHILD set, with `environment`
// added), running the disabled tests `filter` names up to the first failure. A child that has not
// ended within `limit` is ended, and fails: what it waited for is in its output so far.
inline ChildTests runChildTests(const std::string& display, const std::vector<std::string>& environment,
                                const std::string& filter, std::chrono::seconds limit) {
    std::vector<std::string> argv{"env", "ORDALUX_X11_TEST_CHILD=1"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(),
                {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
                 "--gtest_fail_fast", "--gtest_filter=" + filter});
    ChildTests result;
    auto child = Child::start(argv, display, true);
    if (!child) {
        result.output = "the child process could not be started";
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto line = left.count() > 0 ? child->readLine(left) : std::nullopt;
        if (!line) break;
        result.output += *line + "\n";
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        result.output += "(ended: it had not finished within " + std::to_string(limit.count()) + " s)\n";
        return result;  // the child goes with its object
    }
    result.passed = child->waitExit() == 0;
    return result;
}

}  // namespace ordalux::x11test
