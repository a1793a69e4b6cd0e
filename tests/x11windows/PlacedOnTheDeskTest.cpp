// Where the program's windows open on a real desk, framed by the window manager: a frame kept at
// the screen's edge comes back wholly on it once framed, and the welcome window opens centred,
// its title bar counted.

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "platform/qt/QtX11.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/x11/XServerSupport.h"
#include "ui/kit/Motion.h"
#include "ui/kit/WindowFrames.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/WordFrameManager.h"

namespace ordalux {
namespace {

std::string describeFrame(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

// A window of the program's kind holding a label, built: `name` names its kept frame and is its
// title.
std::unique_ptr<SingleWindow> labelled(UserDefaults& defaults, const char* name, QSize size) {
    auto window = std::make_unique<SingleWindow>(
        defaults,
        SingleWindow::Kind{
            .frameName = name, .objectName = name, .title = name, .size = size, .least = QSize(300, 200)});
    window->build([name](QWidget&) { return new QLabel(QString::fromUtf8(name)); });
    return window;
}

class PlacedOnTheDeskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        server_ = x11test::XServer::shared(true, &whyNot);
        if (!server_) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        desk_ = std::make_unique<x11test::Desk>(server_->display());
        ASSERT_TRUE(desk_->ready());
        Motion::setInstant(true);
    }
    void TearDown() override { Motion::setInstant(false); }

    // The screen's work area in the program's units (the server's pixels here).
    static QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    x11test::XServer* server_ = nullptr;
    std::unique_ptr<x11test::Desk> desk_;
};

// A window of the program's kind whose frame was kept at or past one edge of the screen.
TEST_F(PlacedOnTheDeskTest, AFrameKeptAtAnEdgeComesBackWhollyOnTheScreenAtItsSizeOnceFramed) {
    const QRect area = workArea();
    struct Case {
        const char* what;
        QRect kept;
    };
    for (const Case& c : {
             Case{"20 px on at the right", QRect(area.right() + 1 - 20, 200, 400, 300)},
             Case{"20 px on at the left", QRect(area.left() + 20 - 400, 200, 400, 300)},
             Case{"20 px on at the bottom", QRect(300, area.bottom() + 1 - 20, 400, 300)},
             Case{"its title bar above the top", QRect(300, area.top() - 10, 400, 300)},
         }) {
        SCOPED_TRACE(c.what);
        SimUserDefaults defaults;
        x11test::keepFrame(defaults, "kept", c.kept);
        const auto window = labelled(defaults, "kept", QSize(640, 480));
        window->bringToFront();
        std::optional<QRect> frame;
        EXPECT_TRUE(processEventsUntil([&] {
            frame = desk_->framed(static_cast<std::uint32_t>(window->window()->winId()));
            return frame && area.contains(*frame);
        })) << (frame ? describeFrame(*frame) : std::string("never framed"));
        EXPECT_EQ(window->window()->size(), c.kept.size());
        window->orderOut();
        QApplication::processEvents();
    }
}

// While a window is hidden the window manager lets go of it, and its X window may be moved in
// passing (to the root's corner, as when it is taken out of its frame): shown again, it comes back
// where it was. Also when it was hidden before the program had heard that it was on the screen:
// what the server said of its showing then comes after it was hidden.
TEST_F(PlacedOnTheDeskTest, AWindowShownAgainComesBackWhereItWasNotWhereItWasMovedWhileHidden) {
    const QRect area = workArea();
    for (const bool hiddenAtOnce : {false, true}) {
        SCOPED_TRACE(hiddenAtOnce ? "hidden before its showing was heard" : "hidden once settled");
        SimUserDefaults defaults;
        // A kept frame, so that nothing moves it once framed (a centred one is centred again
        // with its frame).
        defaults.set(WindowFrames::key("again"), "300 200 400 300");
        const auto window = labelled(defaults, "again", QSize(400, 300));
        window->bringToFront();
        const auto id = static_cast<std::uint32_t>(window->window()->winId());
        std::optional<QRect> frame;
        const auto framed = [&] { return (frame = desk_->framed(id)) && area.contains(*frame); };
        if (hiddenAtOnce) {
            ASSERT_TRUE(onServerUntil(framed));
        } else {
            ASSERT_TRUE(processEventsUntil(framed));
        }
        const QRect was = *frame;
        window->orderOut();
        const auto released = [&] { return desk_->released(id); };
        if (hiddenAtOnce) {
            ASSERT_TRUE(onServerUntil(released));
        } else {
            ASSERT_TRUE(processEventsUntil(released));
        }
        desk_->moveUnheld(id, QPoint(0, 0));
        ASSERT_TRUE(
            processEventsUntil([&] { return window->window()->geometry().topLeft() == QPoint(0, 0); }));
        window->bringToFront();
        EXPECT_TRUE(processEventsUntil([&] { return (frame = desk_->framed(id)) && *frame == was; }))
            << (frame ? describeFrame(*frame) : std::string("never framed")) << ", was "
            << describeFrame(was);
        window->orderOut();
        QApplication::processEvents();
    }
}

// The frame the window manager says it put round a window, read from the server: none before it
// is managed, then the one the desk sees.
TEST_F(PlacedOnTheDeskTest, TheFrameIsTheOneTheWindowManagerSays) {
    SimUserDefaults defaults;
    const auto window = labelled(defaults, "said", QSize(400, 300));
    window->window()->winId();
    EXPECT_EQ(QtX11::frameExtents(window->window()->windowHandle()), std::nullopt);
    window->bringToFront();
    const auto id = static_cast<std::uint32_t>(window->window()->winId());
    std::optional<QRect> frame;
    ASSERT_TRUE(processEventsUntil([&] { return (frame = desk_->framed(id)).has_value(); }));
    const QRect own = *desk_->area(id);
    const auto said = QtX11::frameExtents(window->window()->windowHandle());
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(own.marginsAdded(*said), *frame);
    EXPECT_GT(said->top(), 0);
    window->orderOut();
    QApplication::processEvents();
}

TEST_F(PlacedOnTheDeskTest, TheWelcomeWindowOpensCentredWithItsFrame) {
    ManualMainLoop loop;
    SimUserDefaults defaults;
    Prefs prefs{Prefs::Services{.defaults = defaults, .application = nullptr, .loginItem = nullptr}};
    QtOnboardingWindowController onboarding(
        QtOnboardingWindowController::Services{.loop = loop,
                                               .prefs = prefs,
                                               .analytics = nullptr,
                                               .hasAccessibility = [] { return true; },
                                               .grantAccessibility = {},
                                               .reduceMotion = [] { return true; }});
    onboarding.showIfNeeded();
    ASSERT_NE(onboarding.window(), nullptr);
    const QPoint middle = workArea().center();
    std::optional<QRect> frame;
    // Halves of an odd length round down.
    EXPECT_TRUE(processEventsUntil([&] {
        frame = desk_->framed(static_cast<std::uint32_t>(onboarding.window()->winId()));
        return frame && std::abs(frame->center().x() - middle.x()) <= 1 &&
               std::abs(frame->center().y() - middle.y()) <= 1;
    })) << (frame ? describeFrame(*frame) : std::string("never framed"));
}

// A window manager that says the frame it puts round a window before Qt hears of it (its
// ConfigureNotify late, or never where the window stays where it asked to be): Qt's idea of the
// frame is still none when the window is on the screen, and the late fit counts the frame the
// window manager says. The manager is the test's own, so it acts exactly when the test says: the
// test runs in a process of its own (this binary again) on an X server with no other manager.
TEST_F(PlacedOnTheDeskTest, AFrameSaidBeforeQtHearsOfItIsCountedOnceFramed) {
    std::string whyNot;
    auto server = x11test::XServer::startOwn(false, "1600x1000x24", &whyNot);
    ASSERT_TRUE(server) << whyNot;
    const auto child = x11test::runChildTests(server->display(), {}, "PlacedOnTheDeskChild.DISABLED_*",
                                              std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

// Run by PlacedOnTheDeskTest in a process of its own.
TEST(PlacedOnTheDeskChild, DISABLED_AFrameSaidBeforeQtHearsOfItIsCountedOnceFramed) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    x11test::WordFrameManager manager(std::getenv("DISPLAY"));
    ASSERT_TRUE(manager.ready()) << "another window manager holds the screen";
    x11test::Desk desk(std::getenv("DISPLAY"));
    ASSERT_TRUE(desk.ready());
    Motion::setInstant(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins said(4, 28, 4, 4);
    struct Case {
        const char* what;
        QRect kept;
    };
    for (const Case& c : {
             Case{"at the top", QRect(300, area.top(), 400, 300)},
             Case{"at the bottom", QRect(300, area.bottom() + 1 - 300, 400, 300)},
             Case{"at the left", QRect(area.left(), 200, 400, 300)},
             Case{"at the right", QRect(area.right() + 1 - 400, 200, 400, 300)},
         }) {
        SCOPED_TRACE(c.what);
        SimUserDefaults defaults;
        x11test::keepFrame(defaults, "said", c.kept);
        const auto window = labelled(defaults, "said", QSize(640, 480));
        window->bringToFront();
        const auto id = static_cast<std::uint32_t>(window->window()->winId());
        ASSERT_TRUE(processEventsUntil([&] { return manager.mapAsked(id); }));
        // Qt has heard of every move the manager made, and knows of no frame, when the manager
        // says the frame.
        x11test::CaughtUp caughtUp(manager.caughtUpAtom());
        manager.tellWhenCaughtUp(id);
        ASSERT_TRUE(processEventsUntil([&] {
            manager.serve();
            return caughtUp.reached;
        }));
        ASSERT_EQ(window->window()->frameGeometry(), window->window()->geometry());
        const x11test::FrameNoticesHeld held(id, manager.frameExtentsAtom());
        manager.frameAndMap(id, said);
        std::optional<QRect> frame;
        ASSERT_TRUE(processEventsUntil([&] {
            manager.serve();
            frame = desk.framed(id);
            return frame && area.contains(*frame) && window->window()->isVisible();
        })) << (frame ? describeFrame(*frame) : std::string("never framed"));
        EXPECT_EQ(window->window()->size(), c.kept.size());
        window->orderOut();
        manager.serve();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace ordalux
