// The panel closed and opened again quicker than the window manager's round trip: the manager
// maps the window of the first opening only once the panel has closed, and Qt sees that map
// before the panel opens again. Qt sets a window's state (_NET_WM_STATE) as it shows the window
// and expects it unmapped then; shown on a window it counts as mapped, it says "internal error".
//
// The window manager is the test's own, so it acts exactly when the test says: the test runs in
// a process of its own (this binary again) on an X server with no other manager.

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/panel/PanelModel.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimWorld.h"
#include "platform/x11/XServerSupport.h"
#include "ui/panel/PanelController.h"
#include "x11windows/CaughtUp.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/TestWindowManager.h"

namespace ordalux {
namespace {

TEST(PanelOpenedAgainTest, IsNeverShownOnAWindowQtCountsAsMapped) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::XServer::startOwn(false, "1600x1000x24", &whyNot);
    ASSERT_TRUE(server) << whyNot;
    const auto child = x11test::runChildTests(server->display(), {}, "PanelOpenedAgainChild.DISABLED_*",
                                              std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

// What Qt's X11 platform warns of while it lives.
class XcbWarnings {
  public:
    XcbWarnings() {
        seen() = &text_;
        previous_ = qInstallMessageHandler(&XcbWarnings::handle);
    }
    ~XcbWarnings() {
        qInstallMessageHandler(previous_);
        seen() = nullptr;
    }
    const std::string& text() const { return text_; }

  private:
    static std::string*& seen() {
        static std::string* text = nullptr;
        return text;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && seen() && context.category &&
            std::strcmp(context.category, "qt.qpa.xcb") == 0)
            *seen() += message.toStdString() + "\n";
    }
    std::string text_;
    QtMessageHandler previous_ = nullptr;
};

// A window manager that does only what the test says, on a connection of its own.
class LateWindowManager : public x11test::TestWindowManager {
  public:
    explicit LateWindowManager(const std::string& display) : TestWindowManager(display) {}

    // Waits for the program's request to map `window`.
    bool mapRequested(xcb_window_t window) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const bool asked = (event->response_type & 0x7F) == XCB_MAP_REQUEST &&
                                   reinterpret_cast<xcb_map_request_event_t*>(event)->window == window;
                std::free(event);
                if (asked) return true;
            }
            pollfd readable{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&readable, 1, 100);
        }
        return false;
    }
    // Whether the program has let go of `window` since the last look: it withdrew it (its
    // unmap, then the notice it sends the manager) or destroyed it. The events come in the
    // order the server took the program's requests, so its unmap is done by then.
    bool letGo(xcb_window_t window) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto type = event->response_type & 0x7F;
            if ((type == XCB_UNMAP_NOTIFY &&
                 reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window) ||
                (type == XCB_DESTROY_NOTIFY &&
                 reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == window))
                letGoOf_ = true;
            std::free(event);
        }
        return letGoOf_;
    }
    // Maps the window now (a window gone meanwhile is passed over), then sends `to` (one of the
    // program's windows) a message that reaches the program after whatever the map told it.
    void mapThenTell(xcb_window_t window, xcb_window_t to) {
        std::free(xcb_request_check(c_, xcb_map_window_checked(c_, window)));
        tellCaughtUp(to);
    }

  private:
    bool letGoOf_ = false;
};

// Run by PanelOpenedAgainTest in a process of its own.
TEST(PanelOpenedAgainChild, DISABLED_IsNeverShownOnAWindowQtCountsAsMapped) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XcbWarnings warnings;
    LateWindowManager manager(std::getenv("DISPLAY"));
    ASSERT_TRUE(manager.ready()) << "another window manager holds the screen";
    QWidget listener;
    const auto listening = static_cast<xcb_window_t>(listener.winId());
    x11test::CaughtUp caughtUp(manager.caughtUpAtom());

    ManualMainLoop loop;
    SimWorld world(loop);
    SimMouse mouse(world);
    SimStatusBar bar(loop);
    PanelModel model;
    const std::shared_ptr<StatusItem> item = bar.makeSquareItem();
    PanelController panel(
        model, mouse, loop,
        [](QWidget* parent) {
            auto* content = new QWidget(parent);
            content->setFixedSize(320, 200);
            return content;
        },
        PanelController::FittingSize{}, PanelController::Options{.animateResize = false, .screens = {}});
    auto toggle = [&] {
        panel.toggle(item->button());
        loop.runUntilIdle();
    };

    toggle();
    ASSERT_TRUE(panel.isOpen());
    const auto first = static_cast<xcb_window_t>(panel.window()->winId());
    ASSERT_TRUE(manager.mapRequested(first));
    toggle();
    ASSERT_FALSE(panel.isOpen());
    // The map is held until the program's close has reached the server, however late Qt sends it.
    ASSERT_TRUE(processEventsUntil([&] { return manager.letGo(first); }))
        << "the panel's window was neither withdrawn nor destroyed";
    manager.mapThenTell(first, listening);
    ASSERT_TRUE(processEventsUntil([&] { return caughtUp.reached; }));

    toggle();
    EXPECT_TRUE(panel.isOpen());
    ASSERT_EQ(warnings.text(), "");
    EXPECT_TRUE(manager.mapRequested(static_cast<xcb_window_t>(panel.window()->winId())))
        << "the window manager is asked to map the panel";
    toggle();
}

}  // namespace
}  // namespace ordalux
