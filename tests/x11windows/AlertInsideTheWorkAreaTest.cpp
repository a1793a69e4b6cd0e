// An alert over a small window in a corner of the work area, beside a tray: centred on the window
// it would reach onto the tray; it keeps inside the work area of the window's monitor as the
// program reads it from the trays' struts (Qt's own available geometry comes from the one work
// area a window manager publishes, if any, for the whole desktop), a unit inside at a fractional
// scale, where the tray's edge may fall between two of Qt's units.
//
// The window manager is the test's own, which places every window as asked (a window manager of
// its own mind may keep a new window off the trays itself) and publishes no work area. Qt reads
// its screens when it starts: the test runs in a process of its own (this binary again) on an X
// server with no other manager.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramWindow.h"
#include "platform/qt/ScreenWorkAreas.h"
#include "platform/x11/XServerSupport.h"
#include "ui/kit/Motion.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/HoldingWindowManager.h"
#include "x11windows/StandInTray.h"

namespace ordalux {
namespace {

// A screen with a tray along its bottom and another along its right edge, in the X server's
// pixels.
struct TrayDesk {
    const char* name;  // says which it is when it fails
    const char* screen;
    std::vector<std::string> environment;  // Qt's scale
    int bottomTray, rightTray;             // their thickness
    QRect workArea;
};

const std::vector<TrayDesk>& trayDesks() {
    static const std::vector<TrayDesk> all{
        {"at 1", "1600x1000x24", {}, 40, 30, QRect(0, 0, 1570, 960)},
        // The trays' edges fall between two units: rounded to units the work area reaches half a
        // pixel onto each.
        {"at 1.5", "2400x1500x24", {"QT_SCALE_FACTOR=1.5"}, 47, 47, QRect(0, 0, 2353, 1453)},
    };
    return all;
}

class AlertInsideTheWorkAreaTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AlertInsideTheWorkAreaTest, AnAlertOverAWindowInItsCornerKeepsOffTheTrays) {
    const TrayDesk& desk = trayDesks()[GetParam()];
    SCOPED_TRACE(desk.name);
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::XServer::startOwn(false, desk.screen, &whyNot);
    ASSERT_TRUE(server) << whyNot;
    std::vector<std::string> environment{"ORDALUX_TEST_DESK=" + std::to_string(GetParam())};
    environment.insert(environment.end(), desk.environment.begin(), desk.environment.end());
    const auto child = x11test::runChildTests(
        server->display(), environment, "AlertInsideTheWorkAreaChild.DISABLED_*", std::chrono::seconds(100));
    EXPECT_TRUE(child.passed) << child.output;
}

INSTANTIATE_TEST_SUITE_P(Desks, AlertInsideTheWorkAreaTest,
                         ::testing::Range<std::size_t>(0, trayDesks().size()),
                         [](const auto& info) { return "desk" + std::to_string(info.index); });

std::string placeOf(const std::optional<QRect>& r) {
    if (!r) return "never shown";
    return std::to_string(r->width()) + "x" + std::to_string(r->height()) + " at " + std::to_string(r->x()) +
           "," + std::to_string(r->y());
}

// The trays, as a panel puts them: windows that reserve their strips of the screen.
class Trays {
  public:
    Trays(const std::string& display, const TrayDesk& desk) : c_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const int w = screen->width_in_pixels, h = screen->height_in_pixels;
        add(screen, QRect(0, h - desk.bottomTray, w, desk.bottomTray),
            {0, 0, 0, static_cast<std::uint32_t>(desk.bottomTray), 0, 0, 0, 0, 0, 0, 0,
             static_cast<std::uint32_t>(w - 1)});
        add(screen, QRect(w - desk.rightTray, 0, desk.rightTray, h),
            {0, static_cast<std::uint32_t>(desk.rightTray), 0, 0, 0, 0, 0, static_cast<std::uint32_t>(h - 1),
             0, 0, 0, 0});
        xcb_flush(c_);
    }
    ~Trays() { xcb_disconnect(c_); }
    Trays(const Trays&) = delete;
    Trays& operator=(const Trays&) = delete;

    const std::vector<xcb_window_t>& windows() const { return windows_; }

  private:
    void add(const xcb_screen_t* screen, QRect place, std::vector<std::uint32_t> strut) {
        const xcb_window_t window = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root,
                          static_cast<std::int16_t>(place.x()), static_cast<std::int16_t>(place.y()),
                          static_cast<std::uint16_t>(place.width()),
                          static_cast<std::uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window,
                            x11test::internAtom(c_, "_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(strut.size()), strut.data());
        xcb_map_window(c_, window);
        windows_.push_back(window);
    }

    xcb_connection_t* c_;
    std::vector<xcb_window_t> windows_;
};

// Run by AlertInsideTheWorkAreaTest in a process of its own, on its desk.
TEST(AlertInsideTheWorkAreaChild, DISABLED_AnAlertOverAWindowInItsCornerKeepsOffTheTrays) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_NE(std::getenv("ORDALUX_TEST_DESK"), nullptr);
    const TrayDesk& desk = trayDesks().at(std::stoul(std::getenv("ORDALUX_TEST_DESK")));
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::string display = std::getenv("DISPLAY");
    x11test::HoldingWindowManager manager(display);
    ASSERT_TRUE(manager.ready()) << "another window manager holds the screen";
    x11test::Desk server(display);
    ASSERT_TRUE(server.ready());
    Trays trays(display, desk);
    manager.list(trays.windows());

    // The program tells Qt's screen its work area.
    x11test::LaunchedProgram program;
    ASSERT_NE(program.composition, nullptr) << program.error;
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const qreal scale = screen.devicePixelRatio();
    const QRect work = desk.workArea;
    const QRect room(0, 0, static_cast<int>(std::lround(work.width() / scale)),
                     static_cast<int>(std::lround(work.height() / scale)));
    ASSERT_TRUE(processEventsUntil(program.loop,
                                   [&] {
                                       manager.serve();
                                       return ScreenWorkAreas::shared().of(screen) == room;
                                   }))
        << "the work area as the program reads it is " << placeOf(ScreenWorkAreas::shared().of(screen));

    // A window smaller than the alert, in the work area's bottom right corner: its last whole
    // units there.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Window"));
    window.setGeometry(static_cast<int>(std::floor((work.right() + 1) / scale)) - 120,
                       static_cast<int>(std::floor((work.bottom() + 1) / scale)) - 40, 120, 40);
    window.show();
    const auto id = static_cast<std::uint32_t>(window.winId());
    std::optional<QRect> area;
    ASSERT_TRUE(processEventsUntil(program.loop,
                                   [&] {
                                       manager.serve();
                                       area = server.area(id);
                                       return window.windowHandle()->isExposed() && area &&
                                              work.contains(*area) && work.right() - area->right() <= 2 &&
                                              work.bottom() - area->bottom() <= 2;
                                   }))
        << "the window is at " << placeOf(area);

    const std::optional<QRect> alertArea = x11test::alertAreaOver(
        static_cast<ProgramWindow>(window.winId()), "Something happened over there.", manager, server);
    EXPECT_TRUE(alertArea && work.contains(*alertArea))
        << "the alert at " << placeOf(alertArea) << ", the work area " << placeOf(work);
    Motion::setInstant(false);
}

}  // namespace
}  // namespace ordalux
