// A window closed and opened again on a desk of mixed scales comes back sized and placed for the
// monitor it comes back on. Hidden, the window manager lets go of it, and Qt may take the place
// it is given then (the root's corner, on the other monitor) for a while, with that monitor's
// scale: the window must not be sized for that monitor's room, nor in its pixels.
//
// Qt's scales are fixed when Qt starts: the program runs in a process of its own (this binary
// again) on an X server with Openbox of the test's own.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/x11/XServerSupport.h"
#include "ui/settings/SettingsWindowController.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"

namespace ordalux {
namespace {

// Two monitors of 1920 x 1080 pixels side by side: the left one primary at 2 (960 x 540 in Qt's
// units) with a tray along its top, the right one at 1 with a dock 40 high along its bottom.
// The right monitor's work area, in the X server's pixels; at 1 they are Qt's units too.
const QRect rightWorkArea(1920, 0, 1920, 1040);

TEST(ReopenedOnItsMonitorTest, SettingsComesBackInsideTheWorkAreaOfTheMonitorAt1EveryTime) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::startDesk(
        "3840x1080x24",
        {{"LEFT", "1920/508x1080/286+0+0", "screen"}, {"RIGHT", "1920/508x1080/286+1920+0", "none"}},
        &whyNot);
    ASSERT_TRUE(server) << whyNot;
    auto trays =
        x11test::startClient(*server,
                             {{"Tray", 0, 0, 1920, 26, ",dock,strut=0:0:26:0:0:0:0:0:0:1919:0:0"},
                              {"Dock", 1920, 1040, 1920, 40, ",dock,strut=0:0:0:40:0:0:0:0:0:0:1920:3839"}},
                             "ordalux-tray,Tray");
    ASSERT_TRUE(trays);
    const auto child =
        x11test::runChildTests(server->display(),
                               {"QT_SCREEN_SCALE_FACTORS=LEFT=2;RIGHT=1",
                                "ORDALUX_TEST_WINDOW_MANAGER=" + std::to_string(server->windowManagerPid())},
                               "ReopenedOnItsMonitorChild.DISABLED_*", std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

std::string describe(const std::optional<QRect>& r) {
    if (!r) return "not framed";
    return std::to_string(r->width()) + "x" + std::to_string(r->height()) + " at " + std::to_string(r->x()) +
           "," + std::to_string(r->y());
}

// Stops the window manager while it lives, as one too busy to take the program's window yet.
class HeldWindowManager {
  public:
    explicit HeldWindowManager(pid_t pid) : pid_(pid), stopped_(::kill(pid, SIGSTOP) == 0) {}
    ~HeldWindowManager() {
        if (stopped_) ::kill(pid_, SIGCONT);
    }
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;
    bool stopped() const { return stopped_; }

  private:
    pid_t pid_;
    bool stopped_;
};

// The X11 connection's events are read on the loop's clock.
constexpr double deskTurn = 0.05;

// Run by ReopenedOnItsMonitorTest in a process of its own, on its desk.
TEST(ReopenedOnItsMonitorChild, DISABLED_SettingsClosedAndOpenedAgain20Times) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the desk is not two monitors";
    const QScreen* right = QGuiApplication::screenAt(rightWorkArea.center());
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(right->devicePixelRatio(), 1);
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
    x11test::Desk desk(std::getenv("DISPLAY"));
    ASSERT_TRUE(desk.ready());

    x11test::LaunchedProgram program;
    ASSERT_NE(program.composition, nullptr) << program.error;
    program.loop.runUntilIdle();
    // Moved by the user near the bottom of the monitor at 1, at the size it opens with.
    const QRect kept(rightWorkArea.left() + 59, rightWorkArea.bottom() + 1 - 640, 900, 620);
    x11test::keepFrame(program.composition->settingsEnvironment().defaults,
                       SettingsWindowController::frameName, kept);
    auto& settings = dynamic_cast<SettingsWindowController&>(
        *program.composition->delegate().controller()->settingsWindow());

    const char* managerPid = std::getenv("ORDALUX_TEST_WINDOW_MANAGER");
    ASSERT_NE(managerPid, nullptr);
    const auto manager = static_cast<pid_t>(std::atoi(managerPid));
    ASSERT_GT(manager, 0);
    for (int opening = 1; opening <= 21; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        {
            // Shown again, it is taken again by the window manager only after Qt has had it, shown,
            // on the monitor at 2 where it was let go of for a while.
            std::optional<HeldWindowManager> held;
            if (opening > 1) {
                held.emplace(manager);
                ASSERT_TRUE(held->stopped());
            }
            settings.show(std::optional<std::string>());
            if (held) {
                // The window manager's late notices of where it let go of the window come while it
                // is still held, at the root's corner and a step off it: Qt counts the shown window
                // there again, on the monitor at 2, and at the second tells the window manager the
                // window's least size in that monitor's pixels.
                QWidget* window = settings.window();
                for (const QPoint at : {QPoint(0, 0), QPoint(2, 2)}) {
                    desk.tellPlace(static_cast<std::uint32_t>(window->winId()), QRect(at, kept.size()));
                    ASSERT_TRUE(processEventsUntil(
                        program.loop,
                        [&] {
                            const QWindow* handle = window->windowHandle();
                            return handle->screen() == QGuiApplication::primaryScreen() &&
                                   handle->position() == at / 2;
                        },
                        deskTurn));
                }
            }
            for (int turn = 0; held && turn < 20; ++turn) {
                program.loop.advanceSeconds(deskTurn);
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        QWidget* window = settings.window();
        ASSERT_NE(window, nullptr);
        const auto id = static_cast<std::uint32_t>(window->winId());
        // Let go, the window manager takes the window before the program hears anything more: with
        // the least size it was told last.
        ASSERT_TRUE(onServerUntil([&] { return desk.framed(id).has_value(); }));
        std::optional<QRect> frame;
        // Framed inside the work area, at the size it was kept at.
        ASSERT_TRUE(processEventsUntil(
            program.loop,
            [&] {
                frame = desk.framed(id);
                return frame && rightWorkArea.contains(*frame) && window->size() == kept.size() &&
                       desk.area(id) && desk.area(id)->size() == kept.size();
            },
            deskTurn))
            << describe(frame) << ", " << window->width() << "x" << window->height() << " in Qt's units";
        // Closed; the window manager lets go of it.
        settings.orderOut();
        ASSERT_TRUE(processEventsUntil(
            program.loop, [&] { return desk.released(id); }, deskTurn));
        // Let go of at the root's corner, on the monitor at 2: Qt has the window there, counted
        // at that monitor's scale, when it is shown again.
        desk.moveUnheld(id, QPoint(0, 0));
        ASSERT_TRUE(processEventsUntil(
            program.loop,
            [&] { return window->windowHandle()->screen() == QGuiApplication::primaryScreen(); }, deskTurn));
    }
}

}  // namespace
}  // namespace ordalux
