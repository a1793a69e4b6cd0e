// The whole program as main.cpp builds it, on each desktop it drives: the composition with its
// delegate, controller and panel model, and one action (restore now, from the panel) carried
// down to the desktop's windows.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/updates/UpdaterCenter.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "engine/automation/HotKeyCenter.h"
#include "engine/windows/AXWindow.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "platform/x11/XServerSupport.h"  // the tests' X server and client
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {
namespace {

using composetest::wholeProgram;

// The user's window, as the program's own Accessibility reads it.
std::optional<Rect> frameOf(Composition& program, Pid pid, const std::string& title) {
    auto windows = AXWindow::windows(program.platform().accessibility, pid);
    auto w =
        std::find_if(windows.begin(), windows.end(), [&](const AXWindow& a) { return a.title == title; });
    if (w == windows.end()) return std::nullopt;
    return w->currentFrame();
}

TEST(WholeProgramTest, OnTheSimulatedDesktopRestoreNowFromThePanelPutsAMovedWindowBack) {
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock wallClock(loop, CalendarZone::current());
    std::string error;
    auto program = Composition::make(loop, wholeProgram(Backend::simulated, &wallClock), &error);
    ASSERT_NE(program, nullptr) << error;
    program->launch();
    loop.advanceSeconds(3);
    ASSERT_NE(program->delegate().controller(), nullptr);
    // The simulated desktop has Desktops to send applications to, and update checks and
    // analytics of its own.
    EXPECT_TRUE(program->settingsEnvironment().desktopMoves);
    EXPECT_TRUE(program->settingsEnvironment().updateFeed);
    EXPECT_TRUE(program->settingsEnvironment().analyticsRelay);

    SimWorld& world = *program->world();
    SimWindow* inbox = world.findWindow("Inbox");
    ASSERT_NE(inbox, nullptr);
    const Rect learned = inbox->frame;
    inbox->frame = Rect::make(learned.minX() + 300, learned.minY() + 120, learned.width(), learned.height());

    program->delegate().panelModel().onRestoreNow();
    loop.advanceSeconds(2);
    EXPECT_EQ(world.findWindow("Inbox")->frame, learned);
    // The simulated desktop keeps the glyphs of the system it stands for.
    EXPECT_EQ(program->keyNameStyle(), KeyNameStyle::symbols);
    EXPECT_EQ(program->delegate().controller()->hotKeys()->keyNameStyle(), KeyNameStyle::symbols);
}

// Sets DISPLAY for the composition, which reaches the X server the session names, and puts
// back what was there.
class ScopedDisplay {
  public:
    explicit ScopedDisplay(const std::string& display) {
        if (const char* now = std::getenv("DISPLAY")) previous_ = now;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~ScopedDisplay() {
        if (previous_)
            setenv("DISPLAY", previous_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

  private:
    std::optional<std::string> previous_;
};

TEST(WholeProgramTest, OnX11RestoreNowFromThePanelPutsAMovedWindowBack) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto client = x11test::startClient(*server, {{"Report", 120, 140, 420, 300}}, "ordalux-report,Report");
    ASSERT_TRUE(client);

    testsupport::TestDataHome home;
    ScopedDisplay display(server->display());
    {
        ManualMainLoop loop;
        std::string error;
        auto program = Composition::make(loop, wholeProgram(Backend::x11, nullptr), &error);
        ASSERT_NE(program, nullptr) << error;
        program->launch();
        loop.advanceSeconds(3);
        ASSERT_NE(program->delegate().controller(), nullptr);
        // X11 has no Applications folder to move into and no Desktops to send applications
        // to: the guard never asks, and the switch for Desktop moves is not offered.
        ASSERT_NE(program->simulatedAlerts(), nullptr);
        EXPECT_TRUE(program->simulatedAlerts()->shown().empty());
        EXPECT_EQ(program->simulatedFiles(), nullptr);
        EXPECT_FALSE(program->settingsEnvironment().desktopMoves);
        // A build without an update feed or an analytics relay (as this one is) has no switches
        // for them.
        EXPECT_FALSE(program->settingsEnvironment().updateFeed);
        EXPECT_FALSE(program->settingsEnvironment().analyticsRelay);

        const Pid pid = client->pid();
        const auto learned = frameOf(*program, pid, "Report");
        ASSERT_TRUE(learned);
        // The user drags the window away.
        auto windows = AXWindow::windows(program->platform().accessibility, pid);
        ASSERT_EQ(windows.size(), 1u);
        windows[0].apply(Point{learned->minX() + 260, learned->minY() + 90}, std::nullopt);
        ASSERT_NE(frameOf(*program, pid, "Report"), learned);

        program->delegate().panelModel().onRestoreNow();
        loop.advanceSeconds(2);
        EXPECT_EQ(frameOf(*program, pid, "Report"), learned);
        EXPECT_EQ(program->delegate().panelModel().lastAction().rfind("Put back", 0), 0u)
            << program->delegate().panelModel().lastAction();

        // Keys are named as the desktop's own menus name them; the stored keys are the same.
        EXPECT_EQ(program->keyNameStyle(), KeyNameStyle::linuxNames);
        ASSERT_NE(program->delegate().controller()->hotKeys(), nullptr);
        EXPECT_EQ(program->delegate().controller()->hotKeys()->keyNameStyle(), KeyNameStyle::linuxNames);

        // A build without an update feed says so when the user checks, and why.
        ASSERT_NE(program->delegate().updater(), nullptr);
        program->delegate().updater()->startManualCheck();
        loop.advanceSeconds(1);
        const auto& shown = dynamic_cast<SimAlerts&>(program->alerts()).shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].alert.message, "Couldn't check for updates");
        EXPECT_NE(shown[0].alert.informativeText.find("no update feed"), std::string::npos)
            << shown[0].alert.informativeText;
    }
}

// At login this program often starts before any other: an empty desk is no sign of a
// withheld permission, and nothing may send the user to another system's settings.
TEST(WholeProgramTest, OnAnEmptyX11DeskThePanelIsReadyAndRestoreNowNamesNoPermission) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    testsupport::TestDataHome home;
    ScopedDisplay display(server->display());
    ManualMainLoop loop;
    std::string error;
    auto program = Composition::make(loop, wholeProgram(Backend::x11, nullptr), &error);
    ASSERT_NE(program, nullptr) << error;
    program->launch();
    loop.advanceSeconds(3);
    ASSERT_NE(program->delegate().controller(), nullptr);
    ASSERT_TRUE(program->platform().workspace.runningApplications().empty());

    PanelModel& panel = program->delegate().panelModel();
    EXPECT_TRUE(panel.accessibilityGranted());
    EXPECT_TRUE(panel.hasPermission());
    panel.onRestoreNow();
    loop.advanceSeconds(1);
    for (const std::string& text : {panel.lastAction(), panel.restoreNote()}) {
        EXPECT_EQ(text.find("ermission"), std::string::npos) << text;
        EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
    }
    EXPECT_FALSE(panel.lastAction().empty());
}

}  // namespace
}  // namespace ordalux
