// The panel's rows clicked by hand on a scaled desktop: the X11 mouse monitor reads the pointer in
// the X server's pixels while the panel is measured in Qt's units. A hand's click lets the
// monitor's reading of the press be handled before the release; a press inside the panel must
// then count as inside, or the panel closes before its row is clicked.
//
// Qt's scale is fixed when Qt starts: each desk runs the whole program in a process of its own
// (this binary again, with the scale in its environment) on an X server with Openbox of its own.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "platform/qt/ScreenCoordinates.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XServerSupport.h"
#include "support/ComposeTestSupport.h"
#include "support/TemporaryFolder.h"
#include "support/TestDataHome.h"
#include "ui/kit/Motion.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/panel/MenuPanelView.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/shell/PanelMenuBarItem.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"

namespace ordalux {
namespace {

// A desk: the X server's screen (cut into monitors), what the child's environment or the
// server's resources say of the scale, and the scale Qt is to take from them on the screen the
// tray icon is on (the most scaled).
struct ScaledDesk {
    std::string name;
    std::string screen;
    std::vector<std::string> environment;
    std::string resources;
    double scale = 1;
    std::vector<std::vector<std::string>> monitors;  // xrandr's arguments, one monitor each
};
void PrintTo(const ScaledDesk& desk, std::ostream* os) { *os << desk.name; }

class ScaledPanelClickTest : public ::testing::TestWithParam<ScaledDesk> {};

TEST_P(ScaledPanelClickTest, RowsClickedByHandAct) {
    const ScaledDesk& desk = GetParam();
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::startDesk(desk.screen, desk.monitors, &whyNot);
    ASSERT_TRUE(server) << whyNot;
    if (!desk.resources.empty()) {
        const std::filesystem::path folder = testsupport::makeTemporaryFolder("ordalux-resources");
        const std::filesystem::path file = folder / "resources";
        std::ofstream(file) << desk.resources << "\n";
        const int merged = x11test::run({"xrdb", "-nocpp", "-merge", file.string()}, server->display());
        std::filesystem::remove_all(folder);
        ASSERT_EQ(merged, 0);
    }
    std::vector<std::string> environment{"ORDALUX_TEST_EXPECTED_SCALE=" + std::to_string(desk.scale)};
    environment.insert(environment.end(), desk.environment.begin(), desk.environment.end());
    const auto child = x11test::runChildTests(server->display(), environment,
                                              "ScaledPanelClickChild.DISABLED_TheRowsActWhenClickedByHand",
                                              std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

INSTANTIATE_TEST_SUITE_P(
    Desks, ScaledPanelClickTest,
    ::testing::Values(ScaledDesk{"QT_SCALE_FACTOR=2", "3200x2000x24", {"QT_SCALE_FACTOR=2"}, "", 2, {}},
                      ScaledDesk{
                          "QT_SCALE_FACTOR=1.25", "2000x1250x24", {"QT_SCALE_FACTOR=1.25"}, "", 1.25, {}},
                      ScaledDesk{"Xft.dpi: 192", "3200x2000x24", {}, "Xft.dpi: 192", 2, {}},
                      // The primary monitor at 1, the tray's right of it at 2.
                      ScaledDesk{"a monitor at 1 beside one at 2",
                                 "4800x2000x24",
                                 {"QT_SCREEN_SCALE_FACTORS=LEFT=1;RIGHT=2"},
                                 "",
                                 2,
                                 {{"LEFT", "1600/423x1000/265+0+0", "screen"},
                                  {"RIGHT", "3200/381x2000/238+1600+0", "none"}}}),
    [](const auto& info) { return "desk" + std::to_string(info.index); });

// The test's hand: the pointer moved, pressed and released through XTest on a connection of its own.
class Hand {
  public:
    explicit Hand(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Hand() { xcb_disconnect(c_); }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // The middle of a widget in the X server's pixels: its window's place as the server has it,
    // and the widget's place in the window at the window's own scale.
    QPoint middleOf(const QWidget* widget) {
        const QWidget* window = widget->window();
        auto* place = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, static_cast<xcb_window_t>(window->winId()), root_, 0, 0),
            nullptr);
        QPoint corner;
        if (place) corner = QPoint(place->dst_x, place->dst_y);
        std::free(place);
        const QPointF inWindow = widget->mapTo(window, QRectF(widget->rect()).center());
        return corner + (inWindow * window->devicePixelRatioF()).toPoint();
    }
    void moveTo(QPoint at) { send(XCB_MOTION_NOTIFY, 0, at); }
    // The innermost window at a point of the screen.
    std::uint32_t windowAt(QPoint at) {
        xcb_window_t in = root_, found = root_;
        while (found != XCB_NONE) {
            auto* step = xcb_translate_coordinates_reply(
                c_,
                xcb_translate_coordinates(c_, root_, found, static_cast<std::int16_t>(at.x()),
                                          static_cast<std::int16_t>(at.y())),
                nullptr);
            in = found;
            found = step ? step->child : XCB_NONE;
            std::free(step);
        }
        return in;
    }
    void press() { send(XCB_BUTTON_PRESS, 1, {}); }
    void release() { send(XCB_BUTTON_RELEASE, 1, {}); }

  private:
    void send(std::uint8_t type, std::uint8_t detail, QPoint at) {
        xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(at.x()),
                            static_cast<std::int16_t>(at.y()), 0);
        // Done once the server has answered what was sent after it.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
};

// Counts the mouse buttons Qt delivered to the program's windows.
class QtButtons final : public QObject {
  public:
    QtButtons() { qApp->installEventFilter(this); }
    ~QtButtons() override { qApp->removeEventFilter(this); }
    int presses = 0, releases = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each press reaches its window once, before the widgets it is passed on to.
        if (!watched->isWindowType()) return false;
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        return false;
    }
};

// The X11 connection's events are read on the loop's clock.
constexpr double loopTurn = 0.05;

template <typename T>
T* childNamed(QWidget* in, const char* name) {
    return in ? in->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Run by ScaledPanelClickTest in a process of its own.
TEST(ScaledPanelClickChild, DISABLED_TheRowsActWhenClickedByHand) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The tray icon goes on the most scaled screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    for (const QScreen* other : QGuiApplication::screens())
        if (other->devicePixelRatio() > screen->devicePixelRatio()) screen = other;
    const double scale = std::atof(std::getenv("ORDALUX_TEST_EXPECTED_SCALE"));
    ASSERT_DOUBLE_EQ(screen->devicePixelRatio(), scale) << "the desk is not scaled";

    testsupport::TestDataHome home;
    Motion::setInstant(true);
    ManualMainLoop loop;
    std::shared_ptr<SimStatusBar> bar;
    PanelMenuBarItem* item = nullptr;
    int seenByMonitor = 0;  // outlives the program, whose loop counts into it
    std::string error;
    Composition::Options options = composetest::wholeProgram(Backend::x11, nullptr);
    options.makeStatusItem = [&](Composition& p, PanelModel& model) -> std::unique_ptr<MenuBarItem> {
        bar = std::make_shared<SimStatusBar>(p.loop());
        auto made = std::make_unique<PanelMenuBarItem>(*bar, model, p.prefs(), p.mouse(), p.loop(),
                                                       PanelMenuBarItem::Hooks{});
        item = made.get();
        return made;
    };
    auto program = Composition::make(loop, options, &error);
    ASSERT_NE(program, nullptr) << error;
    program->launch();
    loop.advanceSeconds(3);
    auto controller = program->delegate().controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(item, nullptr);
    controller->saveCurrentAsScene(std::string("Focus"), "test");

    // The icon near the top right of its screen, as Qt measures it.
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    const QRect iconScreen = screen->geometry();
    StatusButtonWindow icon;
    icon.frame =
        ScreenCoordinates::fromQt(QRectF(iconScreen.right() - 200, iconScreen.top(), 24, 24), primary);
    icon.screenVisibleFrame = ScreenCoordinates::fromQt(QRectF(screen->availableGeometry()), primary);
    ASSERT_EQ(bar->items().size(), 1u);
    const std::shared_ptr<SimStatusBar::Button>& button = bar->items().front()->simButton();
    ASSERT_NE(button, nullptr);
    button->setWindow(icon);

    Hand hand(std::getenv("DISPLAY"));
    QtButtons qtButtons;
    X11MouseMonitors& monitors = program->x11()->mouseMonitors();
    std::optional<MouseMonitors::MonitorToken> probe;
    const std::unique_ptr<void, std::function<void(void*)>> removeProbe(&probe, [&](void*) {
        if (probe) monitors.removeMonitor(*probe);
    });
    // Opens the panel, and watches the presses after the panel's own monitor (installed as the
    // panel opens): once this monitor's posted block has run, so has the panel's.
    auto openPanel = [&] {
        if (!item->isPanelOpen()) item->click();
        loop.runUntilIdle();
        if (probe) monitors.removeMonitor(*probe);
        probe = monitors.addGlobalMonitor(mouseEventMask(MouseEventType::leftMouseDown),
                                          [&](MouseEventType) { loop.post([&] { ++seenByMonitor; }); });
        return item->isPanelOpen();
    };
    // A hand's click: the press, handled by Qt and by the program's monitor, then the release.
    // The panel is open between the two, or the row was never clicked.
    auto click = [&](QWidget* target) -> ::testing::AssertionResult {
        if (!target) return ::testing::AssertionFailure() << "no such widget in the panel";
        const std::string name = target->objectName().toStdString();
        const int presses = qtButtons.presses, releases = qtButtons.releases, seen = seenByMonitor;
        // The window manager has put the window there (a window shown again is mapped by it a
        // while after Qt shows it exposed).
        QPoint at;
        if (!processEventsUntil(
                loop,
                [&] {
                    at = hand.middleOf(target);
                    return hand.windowAt(at) == target->window()->winId();
                },
                loopTurn))
            return ::testing::AssertionFailure()
                   << name << " at " << at.x() << "," << at.y() << " is under window " << hand.windowAt(at)
                   << ", not the panel's " << target->window()->winId();
        hand.moveTo(at);
        hand.press();
        const bool pressed = processEventsUntil(
            loop,
            [&] { return seenByMonitor > seen && (qtButtons.presses > presses || !item->isPanelOpen()); },
            loopTurn);
        const bool open = item->isPanelOpen();
        hand.release();
        if (!pressed) return ::testing::AssertionFailure() << "the press on " << name << " was not handled";
        if (!open) return ::testing::AssertionFailure() << "the press on " << name << " closed the panel";
        if (!processEventsUntil(
                loop, [&] { return qtButtons.releases > releases; }, loopTurn))
            return ::testing::AssertionFailure() << "the release on " << name << " did not reach the panel";
        loop.runUntilIdle();
        return ::testing::AssertionSuccess();
    };

    // The panel's plain text: it stays open.
    ASSERT_TRUE(openPanel());
    QWidget* view = item->view();
    ASSERT_TRUE(click(childNamed<QLabel>(view, "deskName")));
    EXPECT_TRUE(item->isPanelOpen());

    ASSERT_TRUE(click(childNamed<QAbstractButton>(view, "settingsRow")));
    EXPECT_FALSE(item->isPanelOpen());
    auto* settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
    ASSERT_NE(settings, nullptr) << "Settings did not open";
    EXPECT_TRUE(processEventsUntil(
        loop, [&] { return settings->window()->isVisible(); }, loopTurn));

    ASSERT_TRUE(openPanel());
    ASSERT_TRUE(click(childNamed<QAbstractButton>(view, "layoutsRow")));
    auto* layouts = dynamic_cast<LayoutsWindowController*>(controller->layoutsWindow());
    ASSERT_NE(layouts, nullptr) << "Layouts did not open";
    EXPECT_TRUE(processEventsUntil(
        loop, [&] { return layouts->window()->isVisible(); }, loopTurn));

    ASSERT_TRUE(openPanel());
    const std::int64_t applied = controller->applyCount();
    ASSERT_TRUE(click(childNamed<QAbstractButton>(view, "sceneRow")));
    EXPECT_TRUE(processEventsUntil(
        loop, [&] { return controller->applyCount() > applied; }, loopTurn))
        << "the scene was not applied";
}

}  // namespace
}  // namespace ordalux
