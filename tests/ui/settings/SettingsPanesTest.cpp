#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/editing/GeneralText.h"
#include "app/layouts/DesksPaneModel.h"
#include "app/updates/UpdaterCenter.h"
#include "engine/automation/HotKeyCenter.h"
#include "engine/spaces/MissionControlCheck.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimUpdateFramework.h"
#include "ui/kit/BuildInfo.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/AboutPane.h"
#include "ui/settings/DisplaysPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

class SettingsPanesTest : public settingstest::SettingsWindowTest {
  public:
    std::shared_ptr<PermissionCenter> permission = PermissionCenter::create(world, world);
    std::unique_ptr<MissionControlCheck> missionControl;
    bool desktopMoves = true;
    bool updateFeed = true;
    bool analyticsRelay = true;
    std::function<UpdaterCenter*()> updater;

    // Opens the window on the section and gives its pane.
    QWidget* showSection(SettingsSection section) {
        if (!window) {
            if (!controller) launch();
            auto env = environment();
            env.permission = permission.get();
            env.missionControl = missionControl.get();
            env.desktopMoves = desktopMoves;
            env.updateFeed = updateFeed;
            env.analyticsRelay = analyticsRelay;
            env.updater = updater;
            window = std::make_unique<SettingsWindowController>(editor(), env);
        }
        window->show(section);
        return window->view()->pane();
    }
    static QString switchTitle(const ToggleSwitch* toggle) { return toggle->accessibleName(); }
    static ToggleSwitch* switchNamed(QWidget* pane, const QString& title) {
        for (auto* toggle : pane->findChildren<ToggleSwitch*>())
            if (toggle->accessibleName() == title) return toggle;
        return nullptr;
    }
};

TEST_F(SettingsPanesTest, EverySectionShowsItsTexts) {
    const std::map<SettingsSection, std::vector<std::string>> expected{
        {SettingsSection::general,
         {"General", "Enable Ordalux", "Launch at login", "Restore automatically when displays change",
          "Place newly opened apps where they belong",
          "When an app launches, its windows go to where they usually live on this desk.", "Restoring",
          "Also restore window sizes", "Glide windows into place",
          "Windows move smoothly instead of jumping. Off automatically when Reduce Motion is on.", "Privacy",
          "Share anonymous usage analytics",
          "Helps improve Ordalux. No personal data or window contents are ever collected.", "Experimental",
          "Move apps between Desktops",
          "Scenes can send each app to a Desktop. Early: your displays flip through their Desktops for a few "
          "seconds while it works, and all of an app\u2019s windows move together.",
          "Ordalux captures the Space you're looking at, so a window that's minimized or full-screen when "
          "you save "
          "doesn't go into the layout. Restoring brings windows back out of the Dock and reopens apps that "
          "aren't "
          "running."}},
        {SettingsSection::displays,
         {"Displays", "Connected now", "Built-in", "Timing", "Wait after a display connects",
          "Lets the computer finish rearranging before any window moves."}},
        {SettingsSection::shortcuts, {"Shortcuts"}},
        {SettingsSection::scenes, {"Scenes"}},
        {SettingsSection::automation, {"Automation"}},
        {SettingsSection::about,
         {"About", "Ordalux", "ordalux", ".", "Keeps every window where you left it, every time you plug in.",
          "Usage", "So far, Ordalux has put back 0 windows across 0 restores.",
          "0 scene switches \u00b7 0 stashes \u00b7 1 desks", "Ordalux " + BuildInfo::version(),
          "Window data never leaves this computer."}},
    };
    for (const auto& [section, wanted] : expected) {
        QWidget* pane = showSection(section);
        EXPECT_EQ(pane->findChild<PaneTitle*>()->titleLabel()->text().toStdString(),
                  std::string(title(section)));
        EXPECT_THAT(texts(pane), IsSupersetOf(wanted)) << rawValue(section);
    }
    // X11 has no Mission Control: neither its heading nor its row.
    QWidget* general = showSection(SettingsSection::general);
    EXPECT_THAT(texts(general), Not(Contains("Mission Control")));
    EXPECT_EQ(general->findChild<QWidget*>(QStringLiteral("missionControlRow")), nullptr);
    QWidget* about = showSection(SettingsSection::about);
    EXPECT_NE(about->findChild<QPushButton*>(QStringLiteral("checkForUpdates")), nullptr);
}

// X11 workspaces bind no application to a Desktop: the switch that would send them there is
// not shown, and neither is its heading.
TEST_F(SettingsPanesTest, TheDesktopMovesSwitchIsOnlyWhereThereAreDesktops) {
    for (const bool desktops : {true, false}) {
        SCOPED_TRACE(desktops);
        desktopMoves = desktops;
        window.reset();
        QWidget* general = showSection(SettingsSection::general);
        const bool shown = switchNamed(general, QStringLiteral("Move apps between Desktops")) != nullptr;
        EXPECT_EQ(shown, desktops);
        EXPECT_EQ(::testing::Matches(Contains("Experimental"))(texts(general)), desktops);
        EXPECT_THAT(texts(general), Contains("Share anonymous usage analytics"));
    }
}

// A build without an update feed checks nothing by itself, and one without an analytics relay
// sends nothing: their switches would do nothing, so they are not shown (nor the Privacy heading).
TEST_F(SettingsPanesTest, TheUpdateAndAnalyticsSwitchesAreOnlyInABuildThatHasAFeedAndARelay) {
    SimUpdateFramework updates{loop};
    SimAlerts alerts{loop};
    auto center = UpdaterCenter::create({loop, updates, alerts, application, "dev", {}});
    updater = [&center] { return center.get(); };
    for (const bool feed : {true, false}) {
        for (const bool relay : {true, false}) {
            SCOPED_TRACE(std::string(feed ? "feed" : "no feed") + (relay ? ", relay" : ", no relay"));
            updateFeed = feed;
            analyticsRelay = relay;
            window.reset();
            QWidget* general = showSection(SettingsSection::general);
            EXPECT_EQ(switchNamed(general, QStringLiteral("Check for updates automatically")) != nullptr,
                      feed);
            EXPECT_EQ(switchNamed(general, QStringLiteral("Share anonymous usage analytics")) != nullptr,
                      relay);
            EXPECT_EQ(::testing::Matches(Contains("Privacy"))(texts(general)), relay);
            EXPECT_NE(switchNamed(general, QStringLiteral("Enable Ordalux")), nullptr);
        }
    }
    // Where it is shown, the update switch is the updater's own setting.
    updateFeed = true;
    window.reset();
    auto* automatic =
        switchNamed(showSection(SettingsSection::general), QStringLiteral("Check for updates automatically"));
    ASSERT_NE(automatic, nullptr);
    const bool before = center->automaticallyChecksForUpdates();
    EXPECT_EQ(automatic->isChecked(), before);
    automatic->click();
    EXPECT_EQ(center->automaticallyChecksForUpdates(), !before);
    window.reset();  // the pane goes before the updater it follows
}

// The answer to About's check comes over the Settings window, which alone is brought forward
// (how the desktop then stacks them: tests/x11windows/AlertOverItsWindowTest.cpp).
TEST_F(SettingsPanesTest, AboutsUpdateCheckAnswersOverTheSettingsWindow) {
    SimUpdateFramework updates{loop};
    updates.setHasUpdateFeed(false);  // answered at once
    SimAlerts alerts{loop};
    auto center = UpdaterCenter::create({loop, updates, alerts, application, "dev", {}});
    updater = [&center] { return center.get(); };
    auto* check =
        showSection(SettingsSection::about)->findChild<QPushButton*>(QStringLiteral("checkForUpdates"));
    ASSERT_NE(check, nullptr);
    check->click();
    const auto settings = static_cast<ProgramWindow>(window->window()->winId());
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].alert.window, settings);
    EXPECT_EQ(application.events().back().window, settings);
    window.reset();  // the pane goes before the updater it follows
}

// Where keys have Linux names (X11), General names what turns the glide off and what a layout
// captures as a Linux desktop has them.
TEST_F(SettingsPanesTest, WithLinuxKeyNamesGeneralNamesTheDesktopsAnimationsAndWorkspaces) {
    hotKeys = HotKeyCenter::make(systemKeys, loop, KeyNameStyle::linuxNames);
    const auto shown = texts(showSection(SettingsSection::general));
    EXPECT_THAT(shown, Contains(glideSubtitle(KeyNameStyle::linuxNames)));
    EXPECT_THAT(shown, Contains(DesksPaneModel::captureNote(KeyNameStyle::linuxNames)));
    for (const auto& text : shown) EXPECT_EQ(text.find("Reduce Motion"), std::string::npos) << text;
}

TEST_F(SettingsPanesTest, GeneralSwitchesWriteTheirPreferenceAndFollowChangesMadeElsewhere) {
    QWidget* pane = showSection(SettingsSection::general);
    // First run: everything on but launch at login and the Desktop moves.
    for (auto* toggle : pane->findChildren<ToggleSwitch*>()) {
        const bool off =
            switchTitle(toggle) == "Launch at login" || switchTitle(toggle) == "Move apps between Desktops";
        EXPECT_EQ(toggle->isChecked(), !off) << switchTitle(toggle).toStdString();
    }
    auto* place = switchNamed(pane, QStringLiteral("Place newly opened apps where they belong"));
    place->click();
    EXPECT_FALSE(prefs.placeNewApps());
    EXPECT_EQ(defaults.stored("placeNewApps"), DefaultsValue(false));

    auto* desktops = switchNamed(pane, QStringLiteral("Move apps between Desktops"));
    desktops->click();
    desktops->click();
    const auto sent = events("experimental_desktops_enabled");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].properties.at("enabled"), AnalyticsValue(true));
    EXPECT_EQ(sent[1].properties.at("enabled"), AnalyticsValue(false));

    // The panel's master switch flips this one at once.
    auto* enabled = switchNamed(pane, QStringLiteral("Enable Ordalux"));
    prefs.setEnabled(false);
    EXPECT_FALSE(enabled->isChecked());
}

// Tab goes from the sidebar down General, control by control as the pane reads, each wearing
// the focus ring; Space flips the switch it is on and stores the switch's preference.
TEST_F(SettingsPanesTest, TabReachesEachGeneralSwitchInItsPlaceAndSpaceFlipsAndStoresIt) {
    // Mission Control set the way that loses layouts and no permission yet: the card's button and
    // the banner's are on the way too.
    SimPreferenceDomains spaces(loop);
    spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, PropertyList(true));
    missionControl = std::make_unique<MissionControlCheck>(spaces, urls);
    world.settings.trusted = false;
    QWidget* pane = showSection(SettingsSection::general);
    QWidget* window = pane->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
    const std::map<QString, std::string> keys{
        {QStringLiteral("Enable Ordalux"), "enabled"},
        {QStringLiteral("Launch at login"), "launchAtLogin"},
        {QStringLiteral("Restore automatically when displays change"), "restoreAutomatically"},
        {QStringLiteral("Place newly opened apps where they belong"), "placeNewApps"},
        {QStringLiteral("Also restore window sizes"), "alsoRestoreSizes"},
        {QStringLiteral("Glide windows into place"), "animateRestores"},
        {QStringLiteral("Share anonymous usage analytics"), "analyticsEnabled"},
        {QStringLiteral("Move apps between Desktops"), "experimentalDesktops"},
    };
    // The pane's controls from top to bottom.
    std::vector<QWidget*> down;
    for (QWidget* w : pane->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible()) down.push_back(w);
    std::sort(down.begin(), down.end(), [pane](const QWidget* a, const QWidget* b) {
        return a->mapTo(pane, QPoint()).y() < b->mapTo(pane, QPoint()).y();
    });
    ASSERT_EQ(
        std::count_if(down.begin(), down.end(), [](QWidget* w) { return qobject_cast<ToggleSwitch*>(w); }),
        static_cast<long>(keys.size()));
    ASSERT_EQ(down.size(), keys.size() + 2);  // Mission Control's button and Grant…

    Sidebar* sidebar = window->findChild<Sidebar*>(QStringLiteral("settingsSidebar"));
    sidebar->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached;
    for (std::size_t step = 0; step <= down.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == sidebar) break;  // round again
        reached.push_back(focus);
        const QWidget* ring = focusring::shownRing(window);
        ASSERT_NE(ring, nullptr) << focus->accessibleName().toStdString();
        EXPECT_TRUE(QRect(ring->mapTo(window, QPoint()), ring->size())
                        .contains(QRect(focus->mapTo(window, QPoint()), focus->size())));
        auto* toggle = qobject_cast<ToggleSwitch*>(focus);
        if (!toggle) continue;
        const bool was = toggle->isChecked();
        QTest::keyClick(toggle, Qt::Key_Space);
        EXPECT_EQ(toggle->isChecked(), !was) << toggle->accessibleName().toStdString();
        EXPECT_EQ(defaults.stored(keys.at(toggle->accessibleName())), DefaultsValue(!was))
            << toggle->accessibleName().toStdString();
        ASSERT_EQ(QApplication::focusWidget(), toggle);
    }
    EXPECT_EQ(reached, down);
}

TEST_F(SettingsPanesTest, LaunchAtLoginShowsWhatTheSystemReallyHas) {
    SimLoginItem loginItem;
    SimUserDefaults ownDefaults;
    Prefs withLogin{
        Prefs::Services{.defaults = ownDefaults, .application = nullptr, .loginItem = &loginItem}};
    launch();
    auto env = environment();
    SettingsEnvironment withItem{.prefs = withLogin,
                                 .defaults = env.defaults,
                                 .loop = env.loop,
                                 .application = env.application,
                                 .updater = {},
                                 .permission = nullptr,
                                 .grantPermission = {},
                                 .missionControl = nullptr,
                                 .urls = nullptr,
                                 .overlays = nullptr};
    window = std::make_unique<SettingsWindowController>(editor(), withItem);
    window->show(SettingsSection::general);
    auto* toggle = switchNamed(window->view()->pane(), QStringLiteral("Launch at login"));

    loginItem.failWith("Permission denied");
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(withLogin.launchAtLogin());
    loginItem.failWith(std::nullopt);
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(loginItem.isRegistered());
}

TEST_F(SettingsPanesTest, MissionControlRowAndAccessibilityBannerFollowTheirServices) {
    using MC = GeneralPane::MissionControlState;
    using Banner = GeneralPane::BannerState;
    struct Case {
        std::optional<PropertyList> spans;
        bool trusted;
        MC row;
        Banner banner;
        std::vector<std::string> texts;
    };
    const std::vector<Case> table{
        {std::nullopt,
         true,
         MC::separate,
         Banner::none,
         {"Mission Control", "Mission Control is set up so layouts survive display changes."}},
        {true,
         true,
         MC::spanning,
         Banner::none,
         {"Mission Control is set the way that loses layouts.",
          "Turn on \u201cDisplays have separate Spaces\u201d. Takes effect after you log out and back in.",
          "Open Mission Control settings"}},
        {false,
         false,
         MC::separate,
         Banner::needsGrant,
         {"Ordalux needs Accessibility permission to move windows.", "Grant\u2026"}},
    };
    for (const auto& c : table) {
        // The system's Spaces preferences as another program left them.
        SimPreferenceDomains spaces(loop);
        spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, c.spans);
        missionControl = std::make_unique<MissionControlCheck>(spaces, urls);
        world.settings.trusted = c.trusted;
        window.reset();
        auto* pane = static_cast<GeneralPane*>(showSection(SettingsSection::general));
        EXPECT_EQ(pane->missionControlState(), c.row);
        EXPECT_EQ(pane->bannerState(), c.banner);
        std::vector<std::string> shown = texts(pane);
        for (auto* button : pane->findChildren<QPushButton*>())
            if (button->isVisibleTo(pane)) shown.push_back(button->text().toStdString());
        EXPECT_THAT(shown, IsSupersetOf(c.texts));
        window.reset();
    }

    // The button opens the system's setting; "Grant…" starts the guide; the pane redraws with
    // the model, so a permission granted meanwhile takes the banner away.
    SimPreferenceDomains spaces(loop);
    spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, true);
    missionControl = std::make_unique<MissionControlCheck>(spaces, urls);
    world.settings.trusted = false;
    auto* pane = static_cast<GeneralPane*>(showSection(SettingsSection::general));
    pane->findChild<QPushButton*>(QStringLiteral("openMissionControl"))->click();
    ASSERT_EQ(urls.opened().size(), 1u);
    EXPECT_EQ(urls.opened()[0].url, MissionControlCheck::settingsURL);
    world.settings.trusted = true;
    EXPECT_EQ(pane->bannerState(), Banner::needsGrant);
    editor().refresh();
    EXPECT_EQ(pane->bannerState(), Banner::none);
}

// Nothing is cached: "Displays have separate Spaces" changed in the system shows at the pane's
// next redraw and at the next visit of the section, read without synchronising the domain.
TEST_F(SettingsPanesTest, MissionControlRowShowsTheSystemsChangeAtTheNextRedraw) {
    using MC = GeneralPane::MissionControlState;
    SimPreferenceDomains spaces(loop);
    spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, true);
    missionControl = std::make_unique<MissionControlCheck>(spaces, urls);
    auto* pane = static_cast<GeneralPane*>(showSection(SettingsSection::general));
    EXPECT_EQ(pane->missionControlState(), MC::spanning);

    // The user turns the setting on in the system; the pane does not poll.
    spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, false);
    EXPECT_EQ(pane->missionControlState(), MC::spanning);
    editor().refresh();
    EXPECT_EQ(pane->missionControlState(), MC::separate);
    EXPECT_THAT(texts(pane), Contains("Mission Control is set up so layouts survive display changes."));

    // ... and off again, seen when the user comes back to General.
    spaces.store(MissionControlCheck::domain, MissionControlCheck::spansDisplaysKey, true);
    showSection(SettingsSection::about);
    pane = static_cast<GeneralPane*>(showSection(SettingsSection::general));
    EXPECT_EQ(pane->missionControlState(), MC::spanning);
    EXPECT_THAT(texts(pane), Contains("Mission Control is set the way that loses layouts."));
    EXPECT_EQ(spaces.synchronizeCount(MissionControlCheck::domain), 0u);
}

TEST_F(SettingsPanesTest, AboutCountsInPlainDigitsAndRedrawsWithTheModel) {
    auto* pane = showSection(SettingsSection::about);
    controller->usage().record(UsageEvent::restore(12345));
    auto* sentence = pane->findChild<StyledLabel*>(QStringLiteral("usageSentence"));
    EXPECT_EQ(sentence->text(), QStringLiteral("So far, Ordalux has put back 0 windows across 0 restores."));
    editor().refresh();
    EXPECT_EQ(sentence->text(),
              QStringLiteral("So far, Ordalux has put back 12345 windows across 1 restores."));
    // The update button's title keeps clear of both its edges.
    QPushButton* check = nullptr;
    for (auto* button : pane->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("Check for Updates\u2026")) check = button;
    ASSERT_NE(check, nullptr);
    EXPECT_GE(check->sizeHint().width() - QFontMetrics(check->font()).horizontalAdvance(check->text()),
              2 * 12);
}

TEST_F(SettingsPanesTest, DisplaysListsTheDesksDisplaysAndTheDelayGoesToPreferenceAndWatcher) {
    world.display(Rect::make(1920, -200, 1280, 800)).name("Studio");
    auto* pane = static_cast<DisplaysPane*>(showSection(SettingsSection::displays));
    loop.runUntilIdle();
    editor().refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> rows;
    for (auto* row : pane->findChildren<SettingsRow*>(QStringLiteral("displayRow")))
        rows.push_back(row->titleLabel()->text().toStdString() +
                       (row->subtitleLabel() ? "|" + row->subtitleLabel()->text().toStdString() : ""));
    EXPECT_THAT(rows, ::testing::ElementsAre("Built-in|Built-in", "Studio"));
    EXPECT_EQ(pane->findChild<QWidget*>(QStringLiteral("displaysCard"))->findChildren<Divider*>().size(), 1u);

    std::vector<std::string> labels;
    for (int i = 0; i < pane->settlePicker()->count(); ++i)
        labels.push_back(pane->settlePicker()->itemText(i).toStdString());
    EXPECT_THAT(labels, ::testing::ElementsAre("0.5 seconds", "1 second", "1.5 seconds", "2 seconds"));
    EXPECT_EQ(pane->settlePicker()->currentText(), QStringLiteral("1.5 seconds"));
    // Where the delay goes is the editor's (tests/app/editing); the picker shows the stored one.
    pane->setSettleSeconds(2.0);
    EXPECT_EQ(defaults.stored("displaySettleSeconds"), DefaultsValue(2.0));
    EXPECT_EQ(pane->settlePicker()->currentText(), QStringLiteral("2 seconds"));

    // Identify: one click-through window per display, gone 2 s later.
    pane->identifyButton()->click();
    auto shown = overlays.visibleWindows();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(overlays.window(shown[0]).style.acceptsMouseEvents);
    EXPECT_FALSE(overlays.window(shown[0]).style.takesKeyboardFocus);
    loop.advanceSeconds(1.9);
    EXPECT_EQ(overlays.visibleWindows().size(), 2u);
    loop.advanceSeconds(0.2);
    EXPECT_TRUE(overlays.visibleWindows().empty());
}

}  // namespace
}  // namespace ordalux
