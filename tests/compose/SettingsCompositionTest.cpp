#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "engine/spaces/MissionControlCheck.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"
#include "ui/kit/BuildInfo.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

// The whole program, launched on the simulated desktop with a data folder of the test's own.
class SettingsCompositionTest : public ::testing::Test {
  protected:
    ~SettingsCompositionTest() override {
        program.reset();
        QApplication::processEvents();
    }
    // The running program's controller; null (with the reason reported) when it did not start.
    AppController* launch() {
        std::string error;
        program = Composition::make(loop, composetest::wholeProgram(Backend::simulated, &wallClock), &error);
        EXPECT_NE(program, nullptr) << error;
        if (!program) return nullptr;
        program->launch();
        loop.advanceSeconds(1);
        return program->delegate().controller().get();
    }

    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock wallClock{loop, CalendarZone::current()};
    std::unique_ptr<Composition> program;
};

// The panel's "Settings…" opens the one Settings window the composition builds, on the
// simulated desktop with its Mission Control and its recorded addresses.
TEST_F(SettingsCompositionTest, ThePanelOpensOneSettingsWindowBuiltWithTheDesktopsServices) {
    AppController* controller = launch();
    ASSERT_NE(controller, nullptr);

    program->delegate().panelModel().onOpenSettings();
    auto* settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
    ASSERT_NE(settings, nullptr);
    QWidget* window = settings->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ordalux Settings"));
    program->delegate().panelModel().onOpenSettings();
    EXPECT_EQ(settings->window(), window);

    // The simulated desktop has a Mission Control: its row is there, and the way to its
    // settings is recorded, not opened.
    QWidget* general = settings->view()->pane();
    EXPECT_NE(general->findChild<QWidget*>(QStringLiteral("missionControlRow")), nullptr);
    auto environment = program->settingsEnvironment();
    ASSERT_NE(environment.missionControl, nullptr);
    environment.missionControl->openSettings();
    ASSERT_EQ(program->simulatedUrls()->opened().size(), 1u);
    EXPECT_EQ(program->simulatedUrls()->opened()[0].url, MissionControlCheck::settingsURL);
    EXPECT_NE(environment.updater(), nullptr);

    // Analytics names the build's version.
    auto* analytics = program->simulatedAnalytics();
    ASSERT_NE(analytics, nullptr);
    if (!analytics->profile().empty()) {
        EXPECT_EQ(analytics->profile().at("app_version"), AnalyticsValue(BuildInfo::version()));
    }
}

// The General pane asks the simulated desktop's Spaces setting afresh each time it is shown:
// after the setting changed, coming back to General shows the new state.
TEST_F(SettingsCompositionTest, ComingBackToGeneralShowsAChangedMissionControlSetting) {
    AppController* controller = launch();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(program->world(), nullptr);
    SimPreferenceDomains& preferences = program->world()->preferences();
    auto rowText = [&] {
        auto* settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
        QWidget* row =
            settings && settings->view()
                ? settings->view()->pane()->findChild<QWidget*>(QStringLiteral("missionControlRow"))
                : nullptr;
        QStringList texts;
        if (row)
            for (QLabel* label : row->findChildren<QLabel*>())
                if (!label->text().isEmpty()) texts << label->text();
        return texts.join(QStringLiteral(" | ")).toStdString();
    };
    const std::string separate = "Mission Control is set up so layouts survive display changes.";
    const std::string spanning = "Mission Control is set the way that loses layouts.";

    preferences.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, false);
    program->delegate().panelModel().onOpenSettings();
    auto* settings = dynamic_cast<SettingsWindowController*>(controller->settingsWindow());
    ASSERT_NE(settings, nullptr);
    settings->show(SettingsSection::general);
    EXPECT_NE(rowText().find(separate), std::string::npos) << rowText();

    // The user turns "Displays have separate Spaces" off in the system, then comes back.
    preferences.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, true);
    settings->show(SettingsSection::about);
    settings->show(SettingsSection::general);
    EXPECT_NE(rowText().find(spanning), std::string::npos) << rowText();

    // ... and on again.
    preferences.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, false);
    settings->show(SettingsSection::displays);
    settings->show(SettingsSection::general);
    EXPECT_NE(rowText().find(separate), std::string::npos) << rowText();
}

// The panel's "Layouts…" opens the one Layouts window, on the Desks pane.
TEST_F(SettingsCompositionTest, ThePanelOpensOneLayoutsWindowOnDesks) {
    AppController* controller = launch();
    ASSERT_NE(controller, nullptr);

    program->delegate().panelModel().onOpenLayouts();
    auto* layouts = dynamic_cast<LayoutsWindowController*>(controller->layoutsWindow());
    ASSERT_NE(layouts, nullptr);
    QWidget* window = layouts->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ordalux"));
    EXPECT_EQ(layouts->view()->shownSection(), LayoutsSection::desks);
    program->delegate().panelModel().onOpenLayouts();
    EXPECT_EQ(layouts->window(), window);
}

}  // namespace
}  // namespace ordalux
