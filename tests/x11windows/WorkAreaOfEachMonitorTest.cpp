// The program's windows and panel on a desk of two monitors, a tray along the top of both and
// another along the bottom of the right one. Qt's available geometry comes from the one work area
// the window manager publishes for the whole desktop (with several monitors Qt 6.4 gives each its
// whole rectangle); the program keeps inside each monitor's own work area, as the trays' struts
// leave it.
//
// Qt reads its screens when it starts: the desk is an X server with Openbox of the test's own,
// and the program runs on it in a process of its own (this binary again).

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"
#include "compose/Composition.h"
#include "compose/MenuBar.h"
#include "core/async/ManualMainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/qt/ScreenWorkAreas.h"
#include "platform/x11/XServerSupport.h"
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"
#include "ui/kit/Motion.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/shell/PanelMenuBarItem.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/StandInTray.h"

namespace ordalux {
namespace {

// A monitor's work area: what the trays leave of it, in Qt's units and in the X server's pixels.
struct WorkArea {
    QRect units;
    QRect pixels;
    int scale = 1;
};

// Two monitors side by side, the left one primary, a tray along the top of both and another
// along the bottom of the right one. Each is 1920 x 1080 in Qt's units.
struct TwoMonitors {
    std::string name;  // says which it is when it fails
    std::string screen;
    std::vector<std::string> environment;            // Qt's scale
    std::vector<std::vector<std::string>> monitors;  // xrandr's arguments, one monitor each
    std::vector<x11test::WindowPlan> trays;
    WorkArea left, right;
};

const std::vector<TwoMonitors>& desks() {
    static const std::vector<TwoMonitors> all{
        TwoMonitors{
            "both at 1",
            "3840x1080x24",
            {},
            {{"LEFT", "1920/508x1080/286+0+0", "screen"}, {"RIGHT", "1920/508x1080/286+1920+0", "none"}},
            {{"Top tray", 0, 0, 3840, 24, ",dock,strut=0:0:24:0:0:0:0:0:0:3839:0:0"},
             {"Bottom tray", 1920, 1050, 1920, 30, ",dock,strut=0:0:0:30:0:0:0:0:0:0:1920:3839"}},
            {QRect(0, 24, 1920, 1056), QRect(0, 24, 1920, 1056), 1},
            {QRect(1920, 24, 1920, 1026), QRect(1920, 24, 1920, 1026), 1}},
        // The right monitor has twice the pixels at 2: the same in Qt's units.
        TwoMonitors{
            "the right one at 2",
            "5760x2160x24",
            {"QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=2"},
            {{"LEFT", "1920/508x1080/286+0+0", "screen"}, {"RIGHT", "3840/508x2160/286+1920+0", "none"}},
            {{"Left top tray", 0, 0, 1920, 24, ",dock,strut=0:0:24:0:0:0:0:0:0:1919:0:0"},
             {"Right top tray", 1920, 0, 3840, 48, ",dock,strut=0:0:48:0:0:0:0:0:1920:5759:0:0"},
             {"Bottom tray", 1920, 2100, 3840, 60, ",dock,strut=0:0:0:60:0:0:0:0:0:0:1920:5759"}},
            {QRect(0, 24, 1920, 1056), QRect(0, 24, 1920, 1056), 1},
            {QRect(1920, 24, 1920, 1026), QRect(1920, 48, 3840, 2052), 2}},
    };
    return all;
}

// Each desk's tests take a few seconds; only a failure comes near these bounds, and it is told well
// within the binary's 300 s: a wait that fails gives up after `waitLimit` and ends the desk's
// tests, which are ended after `childLimit` in any case.
constexpr std::chrono::seconds waitLimit{30};
constexpr std::chrono::seconds childLimit{100};

class WorkAreaOfEachMonitorTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WorkAreaOfEachMonitorTest, TheProgramKeepsInsideEachMonitorsWorkArea) {
    const TwoMonitors& desk = desks()[GetParam()];
    SCOPED_TRACE(desk.name);
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::startDesk(desk.screen, desk.monitors, &whyNot);
    ASSERT_TRUE(server) << whyNot;
    auto trays = x11test::startClient(*server, desk.trays, "ordalux-tray,Tray");
    ASSERT_TRUE(trays);
    // The child keeps its preferences (the kept frames among them) in a home of its own.
    std::vector<std::string> environment{"ORDALUX_TEST_DESK=" + std::to_string(GetParam())};
    environment.insert(environment.end(), desk.environment.begin(), desk.environment.end());
    const auto child = x11test::runChildTests(server->display(), environment,
                                              "WorkAreaOfEachMonitorChild.DISABLED_*", childLimit);
    EXPECT_TRUE(child.passed) << child.output;
}

INSTANTIATE_TEST_SUITE_P(Desks, WorkAreaOfEachMonitorTest, ::testing::Range<std::size_t>(0, desks().size()),
                         [](const auto& info) { return "desk" + std::to_string(info.index); });

std::string describe(const std::optional<QRect>& r) {
    if (!r) return "never framed";
    return std::to_string(r->width()) + "x" + std::to_string(r->height()) + " at " + std::to_string(r->x()) +
           "," + std::to_string(r->y());
}

// A system tray standing in the top tray's strip: it takes the screen's tray selection, tells the
// clients so, and embeds the icons that ask it to dock them in a window of its own.
class IconTray {
  public:
    IconTray(const std::string& display, QRect place) : c_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          static_cast<std::int16_t>(place.x()), static_cast<std::int16_t>(place.y()),
                          static_cast<std::uint16_t>(place.width()),
                          static_cast<std::uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, window_);
        x11test::takeTraySelection(c_, window_);
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        xembed_ = atom("_XEMBED");
    }
    ~IconTray() { xcb_disconnect(c_); }
    IconTray(const IconTray&) = delete;
    IconTray& operator=(const IconTray&) = delete;

    // Embeds the icons that asked since; true once one is embedded.
    bool serve() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            const auto& m = *reinterpret_cast<const xcb_client_message_event_t*>(e);
            // SYSTEM_TRAY_REQUEST_DOCK: the icon's window goes into the tray's, which tells it so.
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE && m.type == opcode_ &&
                m.data.data32[1] == 0) {
                const xcb_window_t icon = m.data.data32[2];
                xcb_reparent_window(c_, icon, window_, 0, 0);
                xcb_client_message_event_t notify{};
                notify.response_type = XCB_CLIENT_MESSAGE;
                notify.format = 32;
                notify.window = icon;
                notify.type = xembed_;
                notify.data.data32[0] = XCB_CURRENT_TIME;
                notify.data.data32[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
                notify.data.data32[3] = window_;
                xcb_send_event(c_, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
                xcb_flush(c_);
                embedded_ = true;
            }
            std::free(e);
        }
        return embedded_;
    }

  private:
    xcb_atom_t atom(const char* name) { return x11test::internAtom(c_, name); }

    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t opcode_ = XCB_ATOM_NONE, xembed_ = XCB_ATOM_NONE;
    bool embedded_ = false;
};

// Runs the program and Qt until `done` holds, or for `waitLimit` when it never does. The X11
// connection's events are read on the loop's clock.
bool onTheDesk(ManualMainLoop& loop, const std::function<bool()>& done) {
    return processEventsUntil(loop, done, 0.05, waitLimit);
}

// Run by WorkAreaOfEachMonitorTest in a process of its own, on its desk.
class WorkAreaOfEachMonitorChild : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
        ASSERT_NE(std::getenv("ORDALUX_TEST_DESK"), nullptr);
        desk = desks().at(std::stoul(std::getenv("ORDALUX_TEST_DESK")));
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the desk is not two monitors";
        server_ = std::make_unique<x11test::Desk>(display());
        ASSERT_TRUE(server_->ready());
        Motion::setInstant(true);
    }
    void TearDown() override { Motion::setInstant(false); }

    static std::string display() { return std::getenv("DISPLAY"); }

    // The whole program on the desk, launched; the welcome window shows only when asked for.
    std::unique_ptr<Composition> launch(ManualMainLoop& loop, bool welcome,
                                        Composition::StatusItemFactory statusItem = {}) {
        Composition::Options options = composetest::wholeProgram(Backend::x11, nullptr);
        options.makeStatusItem = std::move(statusItem);
        std::string error;
        auto program = Composition::make(loop, options, &error);
        EXPECT_NE(program, nullptr) << error;
        if (!program) return nullptr;
        program->prefs().setHasOnboarded(!welcome);
        program->launch();
        loop.runUntilIdle();
        return program;
    }

    // The Settings window of the program, kept at `frame` (Qt's units) by an earlier run.
    static SettingsWindowController& settingsKeptAt(Composition& program, const QRect& frame) {
        x11test::keepFrame(program.settingsEnvironment().defaults, SettingsWindowController::frameName,
                           frame);
        return dynamic_cast<SettingsWindowController&>(*program.delegate().controller()->settingsWindow());
    }

    // The X server's pointer moved to `at`, in its pixels.
    void pointAt(QPoint at) {
        xcb_connection_t* c = xcb_connect(display().c_str(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(at.x()),
                         static_cast<std::int16_t>(at.y()));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }

    static int rootHeight() {
        xcb_connection_t* c = xcb_connect(display().c_str(), nullptr);
        const int height = xcb_setup_roots_iterator(xcb_get_setup(c)).data->height_in_pixels;
        xcb_disconnect(c);
        return height;
    }

    // Where the window manager framed the window, in the X server's pixels.
    std::optional<QRect> framed(const QWidget& window) {
        return server_->framed(static_cast<std::uint32_t>(window.winId()));
    }

    TwoMonitors desk;
    testsupport::TestDataHome home_;
    std::unique_ptr<x11test::Desk> server_;
};

// A Settings window whose frame was kept past an edge of a monitor's work area, or kept larger
// than it: framed, it lies wholly inside, its title bar below the top tray and nothing of it
// under the bottom one.
TEST_F(WorkAreaOfEachMonitorChild, DISABLED_AKeptSettingsFrameComesBackInsideTheWorkArea) {
    const QRect& left = desk.left.units;
    const QRect& right = desk.right.units;
    struct Case {
        const char* what;
        const WorkArea& area;
        QRect kept;
        bool sizeKept;
    };
    for (const Case& c : {
             Case{"20 past the top of the left monitor's", desk.left,
                  QRect(left.left() + 300, left.top() - 20, 900, 620), true},
             Case{"20 past the top of the right monitor's", desk.right,
                  QRect(right.left() + 300, right.top() - 20, 900, 620), true},
             Case{"20 past the bottom of the right monitor's, over its tray", desk.right,
                  QRect(right.left() + 300, right.bottom() + 1 + 20 - 620, 900, 620), true},
             Case{"as tall as the right monitor, taller than its work area", desk.right,
                  QRect(right.left() + 300, 0, 900, 1080), false},
         }) {
        SCOPED_TRACE(c.what);
        ManualMainLoop loop;
        auto program = launch(loop, false);
        ASSERT_NE(program, nullptr);
        SettingsWindowController& settings = settingsKeptAt(*program, c.kept);
        settings.show(std::optional<std::string>());
        ASSERT_NE(settings.window(), nullptr);
        std::optional<QRect> frame;
        ASSERT_TRUE(onTheDesk(loop,
                              [&] {
                                  frame = framed(*settings.window());
                                  return frame && c.area.pixels.contains(*frame);
                              }))
            << "Settings framed inside the work area; it is " << describe(frame);
        if (c.sizeKept) {
            EXPECT_EQ(settings.window()->size(), c.kept.size());
        }
    }
}

// A tray started after the program takes its strip off the work area the windows keep inside,
// and gives it back when it goes.
TEST_F(WorkAreaOfEachMonitorChild, DISABLED_ATrayStartedLaterTakesItsStripFromTheWorkArea) {
    // A tray 40 high along the bottom of the left monitor (at 1 on every desk); the strip counts
    // from the bottom of the whole screen.
    ASSERT_EQ(desk.left.scale, 1);
    const QRect shortened = desk.left.units.adjusted(0, 0, 0, -40);
    const int below = rootHeight() - (shortened.bottom() + 1);
    // Wholly inside the monitor's work area, down to where the tray will be.
    const QRect kept(300, shortened.bottom() + 1 - 620, 900, 620);
    ManualMainLoop loop;
    auto program = launch(loop, false);
    ASSERT_NE(program, nullptr);
    SettingsWindowController& settings = settingsKeptAt(*program, kept);
    settings.show(std::optional<std::string>());
    QWidget* window = settings.window();
    ASSERT_NE(window, nullptr);
    std::optional<QRect> frame;
    ASSERT_TRUE(onTheDesk(loop, [&] { return (frame = framed(*window)) && window->geometry() == kept; }))
        << "Settings framed where it was kept; it is " << describe(frame);
    settings.orderOut();

    const QScreen* screen = QGuiApplication::screenAt(shortened.center());
    ASSERT_NE(screen, nullptr);
    auto tray = x11test::startClient(display(),
                                     {{"Left bottom tray", 0, shortened.bottom() + 1, 1920, 40,
                                       ",dock,strut=0:0:0:" + std::to_string(below) + ":0:0:0:0:0:0:0:1919"}},
                                     "ordalux-tray,Tray");
    ASSERT_TRUE(tray);
    ASSERT_TRUE(onTheDesk(loop, [&] { return ScreenWorkAreas::shared().of(*screen) == shortened; }))
        << "the work area without the tray's strip; it is "
        << describe(ScreenWorkAreas::shared().of(*screen));
    // Shown again, the window comes up off the tray.
    settings.show(std::optional<std::string>());
    ASSERT_TRUE(onTheDesk(loop,
                          [&] {
                              frame = framed(*window);
                              return frame && shortened.contains(*frame);
                          }))
        << "Settings framed off the tray; it is " << describe(frame);

    tray->process->finish();
    ASSERT_TRUE(onTheDesk(loop, [&] { return ScreenWorkAreas::shared().of(*screen) == desk.left.units; }))
        << "the tray's strip given back; the work area is "
        << describe(ScreenWorkAreas::shared().of(*screen));
}

// The welcome window of a first start opens in the middle of the work area of the monitor under
// the pointer, its frame counted.
TEST_F(WorkAreaOfEachMonitorChild, DISABLED_TheWelcomeWindowOpensCentredInTheWorkArea) {
    for (const WorkArea* area : {&desk.left, &desk.right}) {
        SCOPED_TRACE(area == &desk.left ? "the left monitor" : "the right monitor");
        pointAt(area->pixels.center());
        ManualMainLoop loop;
        auto program = launch(loop, true);
        ASSERT_NE(program, nullptr);
        auto* onboarding = dynamic_cast<QtOnboardingWindowController*>(&program->delegate().onboarding());
        ASSERT_NE(onboarding, nullptr);
        const QPoint middle = area->pixels.center();
        std::optional<QRect> frame;
        // Halves of an odd length round down, in Qt's units.
        ASSERT_TRUE(onTheDesk(loop,
                              [&] {
                                  frame = onboarding->window() ? framed(*onboarding->window()) : std::nullopt;
                                  return frame && std::abs(frame->center().x() - middle.x()) <= area->scale &&
                                         std::abs(frame->center().y() - middle.y()) <= area->scale;
                              }))
            << "the welcome window framed in the middle of the work area; it is " << describe(frame);
    }
}

// The panel under a tray icon on the right monitor, with more scenes than the work area has room
// for: it reaches down to 8 above the work area's bottom edge, clear of the bottom tray.
TEST_F(WorkAreaOfEachMonitorChild, DISABLED_ThePanelEndsInsideTheWorkAreasFarEdge) {
    const WorkArea& area = desk.right;
    // Near the top right corner, in the top tray's strip: in Qt's units, and in the X server's
    // pixels, scaled from the monitor's top-left corner (which both count alike).
    const QRect iconTray(area.units.right() + 1 - 200, 0, 100, area.units.top());
    const QRect iconTrayPixels(area.units.left() + (iconTray.left() - area.units.left()) * area.scale, 0,
                               iconTray.width() * area.scale, iconTray.height() * area.scale);
    IconTray tray(display(), iconTrayPixels);
    ManualMainLoop loop;
    auto program = launch(loop, false, trayMenuBar());
    ASSERT_NE(program, nullptr);
    auto controller = program->delegate().controller();
    ASSERT_NE(controller, nullptr);
    for (int i = 1; i <= 60; ++i) controller->saveCurrentAsScene("Scene " + std::to_string(i), "test");
    auto* item = dynamic_cast<PanelMenuBarItem*>(program->delegate().statusItem());
    ASSERT_NE(item, nullptr);
    // The icon sits in the tray, where Qt measures it.
    ASSERT_TRUE(onTheDesk(loop, [&] {
        if (!tray.serve()) return false;
        for (const QWidget* own : QApplication::topLevelWidgets())
            if (own->inherits("QSystemTrayIconSys")) return iconTray.contains(own->mapToGlobal(QPoint(0, 0)));
        return false;
    })) << "the tray icon was not embedded";

    item->click();
    loop.runUntilIdle();
    ASSERT_TRUE(item->isPanelOpen());
    const QWidget* panel = item->panel().window();
    const int margin = static_cast<int>(PanelControllerOptions::margin) * area.scale;
    std::optional<QRect> placed;
    ASSERT_TRUE(onTheDesk(loop,
                          [&] {
                              placed = server_->area(static_cast<std::uint32_t>(panel->winId()));
                              return placed && placed->top() > iconTrayPixels.bottom() &&
                                     placed->bottom() + 1 == area.pixels.bottom() + 1 - margin;
                          }))
        << "the panel reaching down to the work area's far edge; it is " << describe(placed);
}

}  // namespace
}  // namespace ordalux
