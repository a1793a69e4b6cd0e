// The whole program on X11 with its real calendars (Evolution Data Server): the Settings
// window's Automation section leaves the calendar service alone until a calendar trigger or
// the user asks for it. Reaching for it starts the service's registry, its calendar and
// address-book factories and dconf for the rest of the session.

#include <dlfcn.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "platform/linux/EdsCalendarStore.h"
#include "platform/x11/XServerSupport.h"  // the tests' X server
#include "support/ComposeTestSupport.h"
#include "support/ScopedVariable.h"
#include "support/TestDataHome.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

// Whether the calendar service's client library is in this process: only the calendar store
// loads it, when it reaches for the service.
bool calendarLibraryLoaded() {
    void* library = dlopen("libecal-2.0.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

std::size_t calendarLines(testsupport::TestDataHome& home) {
    const auto lines = home.logLines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("calendars: ", 0) == 0;
    }));
}

TEST(CalendarCompositionTest, OnX11TheAutomationPaneLeavesTheCalendarServiceAloneUntilTheUserAsks) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    testsupport::TestDataHome home;
    testsupport::ScopedVariable display("DISPLAY", server->display());
    // A session bus that does not exist: whatever reaches for the service learns so at once
    // (and the log says so), and nothing reaches the session the tests run in.
    testsupport::ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ordalux-no-bus");
    const bool loadedBefore = calendarLibraryLoaded();  // by a case before this one
    ManualMainLoop loop;
    std::string error;
    auto program = Composition::make(loop, composetest::wholeProgram(Backend::x11, nullptr), &error);
    ASSERT_NE(program, nullptr) << error;
    program->launch();
    loop.advanceSeconds(3);
    AppController* controller = program->delegate().controller().get();
    ASSERT_NE(controller, nullptr);

    program->delegate().panelModel().onOpenSettings();
    auto* settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
    ASSERT_NE(settings, nullptr);
    const auto automation = [&] {
        // A new pane, read as it is shown.
        settings->show(SettingsSection::general);
        settings->show(SettingsSection::automation);
        QApplication::processEvents();
        return dynamic_cast<AutomationPane*>(settings->view()->pane());
    };
    // Had anything reached for the service, the store's wait for it would be over by then and
    // the log would tell what it found.
    const auto waitLongerThanTheStore = [&] {
        loop.advance(EdsCalendarStore::registryWait + std::chrono::seconds(1));
        QApplication::processEvents();
    };

    // No trigger at all.
    AutomationPane* pane = automation();
    ASSERT_NE(pane, nullptr);
    waitLongerThanTheStore();
    EXPECT_FALSE(pane->calendarCard()->isVisibleTo(pane));
    EXPECT_EQ(calendarLines(home), 0u) << ::testing::PrintToString(home.logLines());
    EXPECT_EQ(controller->calendarMonitor().authorizationState(), CalendarAuthorization::notDetermined);
    if (!loadedBefore) {
        EXPECT_FALSE(calendarLibraryLoaded());
    }

    // A calendar trigger that is switched off: the notice offers "Continue", and still nothing
    // reaches for the service.
    controller->triggers().add(
        TriggerRecord{Uuid::random(), Uuid::random(), TriggerKind::calendarVideo(5), false});
    pane = automation();
    ASSERT_NE(pane, nullptr);
    waitLongerThanTheStore();
    ASSERT_TRUE(pane->calendarCard()->isVisibleTo(pane));
    EXPECT_EQ(pane->calendarButton()->text(), "Continue");
    EXPECT_EQ(calendarLines(home), 0u) << ::testing::PrintToString(home.logLines());
    if (!loadedBefore) {
        EXPECT_FALSE(calendarLibraryLoaded());
    }

    // "Continue" does: the libraries are loaded, the bus is not there, and the notice says that
    // calendars are not available here.
    pane->calendarButton()->click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calendarLines(home) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.runUntilIdle();
    }
    loop.runUntilIdle();
    QApplication::processEvents();
    const auto lines = home.logLines();
    EXPECT_EQ(calendarLines(home), 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("calendars: Evolution Data Server is not available: there is no session bus", 0) ==
               0;
    })) << ::testing::PrintToString(lines);
    EXPECT_TRUE(calendarLibraryLoaded());
    EXPECT_EQ(controller->calendarMonitor().authorizationState(), CalendarAuthorization::restricted);
    EXPECT_TRUE(pane->calendarText()->text().startsWith("Calendars come from Evolution Data Server"))
        << pane->calendarText()->text().toStdString();
}

}  // namespace
}  // namespace ordalux
