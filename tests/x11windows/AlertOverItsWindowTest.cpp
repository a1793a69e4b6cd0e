// An alert asked for in one of the program's windows, as the window manager sees it: transient
// for that window and centred on it, and once answered that window is in front of the program's
// others with the focus, while another program's window waits behind. It comes over the window
// where the window system has it, also while Qt still holds a notice of an earlier place.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "platform/ProgramWindow.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XServerSupport.h"
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"
#include "ui/kit/Motion.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/settings/SettingsWindowController.h"
#include "x11windows/CaughtUp.h"
#include "x11windows/Desk.h"
#include "x11windows/EventsUntil.h"
#include "x11windows/HoldingWindowManager.h"

namespace ordalux {
namespace {

using Clock = std::chrono::steady_clock;

// Runs Qt's events and the program's loop until `done`; only a failure reaches the bound,
// however busy the machine.
bool waitFor(ManualMainLoop& loop, const std::function<bool()>& done) {
    return processEventsUntil(loop, done);
}

std::uint32_t idOf(const QWidget* window) { return static_cast<std::uint32_t>(window->winId()); }

TEST(AlertOverItsWindowTest, AboutsUpdateCheckAnswersOverSettingsWhichKeepsTheFrontAndTheFocus) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    x11test::Desk desk(server->display());
    ASSERT_TRUE(desk.ready());
    // Another program's window, where the focus would fall.
    auto other = x11test::startClient(*server, {{"Other", 60, 60, 500, 400}}, "ordalux-other,Other");
    ASSERT_TRUE(other);

    testsupport::TestDataHome home;
    Motion::setInstant(true);
    ManualMainLoop loop;
    std::string error;
    // The program's own alerts, as the program shows them; no tray and no bus of its own.
    Composition::Options options = composetest::wholeProgram(Backend::x11, nullptr);
    options.showsAlerts = true;
    auto program = Composition::make(loop, options, &error);
    ASSERT_NE(program, nullptr) << error;
    program->launch();
    loop.advanceSeconds(3);
    auto controller = program->delegate().controller();
    ASSERT_NE(controller, nullptr);

    // Layouts first, then Settings over it, on About.
    controller->layoutsWindow()->show(std::nullopt);
    QWidget* layouts = dynamic_cast<LayoutsWindowController&>(*controller->layoutsWindow()).window();
    ASSERT_TRUE(waitFor(loop, [&] { return desk.active() == idOf(layouts); }));
    controller->settingsWindow()->show(std::string("about"));
    QWidget* settings = dynamic_cast<SettingsWindowController&>(*controller->settingsWindow()).window();
    ASSERT_TRUE(waitFor(
        loop, [&] { return desk.active() == idOf(settings) && desk.above(idOf(settings), idOf(layouts)); }));
    // Away from the screen's centre, where an alert of the whole program would go.
    settings->move(30, 30);
    ASSERT_TRUE(waitFor(loop, [&] {
        auto area = desk.area(idOf(settings));
        return area && area->x() < 100 && area->y() < 100;
    }));
    auto* check = settings->findChild<QPushButton*>(QStringLiteral("checkForUpdates"));
    ASSERT_NE(check, nullptr);

    // While the alert is up: once the window manager has it, note what it says of it, then OK.
    std::optional<std::uint32_t> transientFor;
    std::optional<QRect> alertArea;
    bool alertAboveSettings = false;
    QTimer answer;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        const auto managed = desk.stacking();
        if (std::find(managed.begin(), managed.end(), idOf(box)) == managed.end() && Clock::now() < deadline)
            return;
        transientFor = desk.transientFor(idOf(box));
        alertArea = desk.area(idOf(box));
        alertAboveSettings = desk.above(idOf(box), idOf(settings));
        box->defaultButton()->click();
    });
    answer.start(20);
    check->click();  // a build without an update feed answers at once
    answer.stop();

    EXPECT_EQ(transientFor, idOf(settings));
    EXPECT_TRUE(alertAboveSettings);
    const auto settingsArea = desk.area(idOf(settings));
    ASSERT_TRUE(alertArea && settingsArea);
    // Centred on the window's own area (the title bar above it takes a few pixels of its frame's).
    EXPECT_LE((alertArea->center() - settingsArea->center()).manhattanLength(), 40)
        << "alert at " << alertArea->x() << "," << alertArea->y() << ", Settings at " << settingsArea->x()
        << "," << settingsArea->y();
    // After OK: Settings in front of Layouts, with the focus.
    EXPECT_TRUE(waitFor(
        loop, [&] { return desk.active() == idOf(settings) && desk.above(idOf(settings), idOf(layouts)); }))
        << "active " << desk.active().value_or(0) << ", Settings " << idOf(settings) << ", Layouts "
        << idOf(layouts) << ", other " << (other->windows.empty() ? 0u : other->windows.front());
}

TEST(AlertOverItsWindowTest, ComesOverItsWindowWhereTheServerHasItThoughQtHeardOfAnEarlierPlaceLast) {
    std::string whyNot;
    if (!x11test::XServer::shared(true, &whyNot)) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto server = x11test::XServer::startOwn(false, "1600x1000x24", &whyNot);
    ASSERT_TRUE(server) << whyNot;
    const auto child = x11test::runChildTests(server->display(), {}, "AlertOverItsWindowChild.DISABLED_*",
                                              std::chrono::seconds(120));
    EXPECT_TRUE(child.passed) << child.output;
}

// Run by the test above in a process of its own, on a server whose window manager is the test's.
// The window is moved twice; the answer to the first comes after the second was asked for, and
// Qt reads it, taking the window back to the first place; the answer to the second is on the
// server, not read yet, when the alert comes (as when the window manager's notice of a place the
// window had is read after the window was moved on).
TEST(AlertOverItsWindowChild, DISABLED_ComesOverItsWindowWhereTheServerHasIt) {
    ASSERT_NE(std::getenv("ORDALUX_X11_TEST_CHILD"), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    x11test::HoldingWindowManager manager(std::getenv("DISPLAY"));
    ASSERT_TRUE(manager.ready()) << "another window manager holds the screen";
    x11test::Desk desk(std::getenv("DISPLAY"));
    ASSERT_TRUE(desk.ready());
    QWidget listener;
    const auto listening = static_cast<xcb_window_t>(listener.winId());
    x11test::CaughtUp caughtUp(manager.caughtUpAtom());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Window"));
    window.setGeometry(600, 350, 400, 300);
    window.show();
    const auto id = static_cast<xcb_window_t>(window.winId());
    ASSERT_TRUE(processEventsUntil([&] {
        manager.serve();
        return window.windowHandle()->isExposed();
    }));

    manager.hold(id);
    window.move(300, 200);
    window.move(30, 30);
    ASSERT_TRUE(processEventsUntil([&] {
        manager.serve();
        return manager.waiting() == 2;
    }));
    manager.answerFirstThenTell(listening);
    ASSERT_TRUE(processEventsUntil([&] {
        manager.serve();
        return caughtUp.reached;
    }));
    ASSERT_EQ(window.pos(), QPoint(300, 200)) << "Qt has the window where the first answer put it";
    manager.answerTheRest();
    const auto windowArea = desk.area(id);
    ASSERT_TRUE(windowArea);
    ASSERT_EQ(windowArea->topLeft(), QPoint(30, 30));

    // Asked for at once, before Qt reads the answer to the second move.
    const std::optional<QRect> alertArea =
        x11test::alertAreaOver(static_cast<ProgramWindow>(id), "Something happened.", manager, desk);

    ASSERT_TRUE(alertArea);
    EXPECT_LE((alertArea->center() - windowArea->center()).manhattanLength(), 2)
        << "alert at " << alertArea->x() << "," << alertArea->y() << " " << alertArea->width() << "x"
        << alertArea->height() << ", the window at " << windowArea->x() << "," << windowArea->y();
}

}  // namespace
}  // namespace ordalux
