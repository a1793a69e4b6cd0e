#include "app/updates/UpdaterCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimUpdateFramework.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Answer = SimUpdateFramework::Answer;
using Call = SimUpdateFramework::Call;

class UpdaterCenterTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimUpdateFramework framework{loop};
    SimAlerts alerts{loop};
    SimApplication application{loop};
    std::optional<std::string> autocheck;

    std::shared_ptr<UpdaterCenter> make(std::string version = "1.4.2") {
        return UpdaterCenter::create(
            {loop, framework, alerts, application, std::move(version), [this](const char* name) {
                 return std::string(name) == "ORDALUX_AUTOCHECK" ? autocheck : std::nullopt;
             }});
    }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const auto& shown : alerts.shown()) messages.push_back(shown.alert.message);
        return messages;
    }
};

TEST_F(UpdaterCenterTest, UpToDateShowsOneAlertNamingTheVersion) {
    for (const char* version : {"1.4.2", "dev"}) {
        auto center = make(version);
        center->startManualCheck();
        loop.advanceSeconds(1);
        ASSERT_FALSE(alerts.shown().empty());
        EXPECT_EQ(alerts.shown().back().alert.message, "You're up to date");
        EXPECT_EQ(alerts.shown().back().alert.informativeText,
                  std::string("Ordalux ") + version + " is the latest version.");
        EXPECT_FALSE(center->manualCheckInFlight());
    }
    EXPECT_EQ(alerts.shown().size(), 2u);
    EXPECT_THAT(home.logLines(),
                ElementsAre("update check: up to date (1.4.2)", "update check: up to date (dev)"));
    EXPECT_EQ(application.count(SimApplication::Event::Kind::activate), 2u);
}

TEST_F(UpdaterCenterTest, FoundUpdateOpensTheFullCheckOnceTheSilentSessionFrees) {
    struct Case {
        int busyQueries;
        double fullCheckAt;  // seconds after the cycle ended; negative: never
        std::string lastLog;
    };
    for (const Case& c : {Case{0, 0, "update check: presenting update UI (after 0 waits)"},
                          Case{3, 0.6, "update check: presenting update UI (after 3 waits)"},
                          Case{16, -1, "update check: session stayed busy, surfacing existing UI"}}) {
        SimUpdateFramework fresh(loop);
        SimApplication app(loop);
        auto center = UpdaterCenter::create(
            {loop, fresh, alerts, app, "1.4.2", [](const char*) { return std::optional<std::string>(); }});
        home.clearLog();
        fresh.script({Answer::Kind::found, "1.5.0", std::nullopt, true, seconds(0.3)});
        center->startManualCheck();
        fresh.busyFor(c.busyQueries);
        loop.advanceSeconds(0.3);
        const Duration cycleEnd = loop.now();
        EXPECT_FALSE(center->manualCheckInFlight());
        EXPECT_EQ(fresh.count(Call::fullCheck), c.fullCheckAt == 0 ? 1u : 0u);
        loop.advanceSeconds(3.0);
        EXPECT_EQ(fresh.count(Call::fullCheck), c.fullCheckAt < 0 ? 0u : 1u);
        EXPECT_EQ(home.logLines().front(), "update check: newer version on feed, deferring UI launch");
        EXPECT_EQ(home.logLines().back(), c.lastLog);
        if (c.fullCheckAt < 0) {
            EXPECT_THAT(app.activationTimes(), ElementsAre(cycleEnd + seconds(3.0)));
        }
        loop.advanceSeconds(5);
    }
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(UpdaterCenterTest, SecondPressWhileCheckingIsIgnoredAndALiveSessionIsSurfaced) {
    auto center = make();
    center->startManualCheck();
    center->startManualCheck();
    EXPECT_EQ(framework.count(Call::informationCheck), 1u);
    loop.advanceSeconds(1);

    framework.setBusy(true);
    center->startManualCheck();
    EXPECT_EQ(framework.count(Call::informationCheck), 1u);
    EXPECT_EQ(home.logLines().back(), "update check: session already live, surfacing its UI");
}

TEST_F(UpdaterCenterTest, AutocheckStartsTwoChecksAfterThreeAndTenSeconds) {
    autocheck = "1";
    framework.script({Answer::Kind::notFound, "", std::nullopt, true, seconds(8)});  // still running at 10 s
    auto center = make();
    loop.advanceSeconds(2.9);
    EXPECT_EQ(framework.count(Call::informationCheck), 0u);
    loop.advanceSeconds(0.1);
    EXPECT_EQ(framework.count(Call::informationCheck), 1u);
    loop.advanceSeconds(7);
    EXPECT_EQ(framework.count(Call::informationCheck), 1u);
    loop.advanceSeconds(10);
    EXPECT_EQ(alerts.shown().size(), 1u);

    for (const char* other : {"0", "true", "1 "}) {
        autocheck = other;
        SimUpdateFramework quiet(loop);
        auto unused = UpdaterCenter::create(
            {loop, quiet, alerts, application, "1", [this](const char*) { return autocheck; }});
        loop.advanceSeconds(11);
        EXPECT_EQ(quiet.count(Call::informationCheck), 0u) << other;
    }
}

TEST_F(UpdaterCenterTest, FailuresOfTheUsersCheckAlertAndScheduledOnesOnlyLog) {
    auto center = make();
    framework.script(
        {Answer::Kind::abort, "The network connection was lost.", std::nullopt, true, seconds(0.3)});
    center->startManualCheck();
    loop.advanceSeconds(1);
    framework.abortScheduled("The feed could not be read.");
    loop.runUntilIdle();

    EXPECT_THAT(alertMessages(), ElementsAre("Couldn't check for updates"));
    EXPECT_EQ(alerts.shown()[0].alert.informativeText,
              "Make sure you're connected to the internet, then try again.");
    EXPECT_THAT(home.logLines(), ElementsAre("update check: aborted \u2014 The network connection was lost.",
                                             "update check: aborted \u2014 The feed could not be read."));
    EXPECT_FALSE(center->manualCheckInFlight());
}

TEST_F(UpdaterCenterTest, ABuildWithoutAFeedSaysAtEachCheckThatItCouldNotCheckAndWhy) {
    framework.setHasUpdateFeed(false);
    auto center = make();
    center->startManualCheck();  // "Check for Updates…" in the panel
    center->startManualCheck();  // and again, in About
    loop.runUntilIdle();

    ASSERT_THAT(alertMessages(), ElementsAre("Couldn't check for updates", "Couldn't check for updates"));
    EXPECT_EQ(
        alerts.shown()[0].alert.informativeText,
        "This build of Ordalux has no update feed. New versions come with your distribution's packages.");
    EXPECT_EQ(application.count(SimApplication::Event::Kind::activate), 2u);
    EXPECT_THAT(home.logLines(), ElementsAre("update check: this build has no update feed",
                                             "update check: this build has no update feed"));
    // Nothing was asked of a framework that has nothing to ask.
    EXPECT_EQ(framework.count(Call::informationCheck), 0u);
    EXPECT_FALSE(center->manualCheckInFlight());
}

// Asked in a window, the answer comes over that window and only it comes forward (raising every
// window put another over it); asked from the panel, the program comes forward as a whole.
TEST_F(UpdaterCenterTest, EachAnswerGoesOverTheWindowTheCheckWasAskedIn) {
    struct Case {
        const char* answer;
        std::optional<Answer::Kind> scripted;  // none: a build without a feed
        const char* message;
    };
    const Case cases[] = {{"up to date", Answer::Kind::notFound, "You're up to date"},
                          {"failed", Answer::Kind::abort, "Couldn't check for updates"},
                          {"no feed", std::nullopt, "Couldn't check for updates"}};
    const auto settings = static_cast<ProgramWindow>(0x1400007);
    for (const Case& c : cases) {
        for (ProgramWindow from : {settings, ProgramWindow::none}) {
            SCOPED_TRACE(std::string(c.answer) +
                         (from == ProgramWindow::none ? ", from the panel" : ", in a window"));
            SimUpdateFramework checker(loop);
            SimAlerts answered(loop);
            SimApplication app(loop);
            auto center = UpdaterCenter::create({loop, checker, answered, app, "1.4.2",
                                                 [](const char*) { return std::optional<std::string>(); }});
            checker.setHasUpdateFeed(c.scripted.has_value());
            if (c.scripted) checker.script({*c.scripted, "offline", std::nullopt, true, seconds(0.3)});
            center->startManualCheck(from);
            // A press in the panel while the window's check runs changes nothing.
            if (c.scripted) center->startManualCheck();
            loop.advanceSeconds(1);

            ASSERT_EQ(answered.shown().size(), 1u);
            EXPECT_EQ(answered.shown()[0].alert.message, c.message);
            EXPECT_EQ(answered.shown()[0].alert.window, from);
            ASSERT_EQ(app.count(SimApplication::Event::Kind::activate), 1u);
            EXPECT_EQ(app.events().back().window, from);
            EXPECT_TRUE(app.events().back().ignoringOtherApps);
        }
    }
}

TEST_F(UpdaterCenterTest, CheckThatEndsWithoutAnAnswerNeverLeavesTheButtonDead) {
    auto center = make();
    framework.script({Answer::Kind::none, "", std::nullopt, true, seconds(0.3)});
    framework.script({Answer::Kind::none, "", std::string("Feed unreachable"), true, seconds(0.3)});
    center->startManualCheck();
    loop.advanceSeconds(1);
    EXPECT_FALSE(center->manualCheckInFlight());
    EXPECT_TRUE(alerts.shown().empty());

    center->startManualCheck();
    EXPECT_EQ(framework.count(Call::informationCheck), 2u);
    loop.advanceSeconds(1);
    EXPECT_FALSE(center->manualCheckInFlight());
    EXPECT_THAT(alertMessages(), ElementsAre("Couldn't check for updates"));
    EXPECT_THAT(home.logLines(), ElementsAre("update check: ended without an answer",
                                             "update check: aborted \u2014 Feed unreachable"));
}

TEST_F(UpdaterCenterTest, FrameworkAnnouncementsAndAnswersFromAnotherThread) {
    framework.setDeliversFromAnotherThread(true);
    auto center = make();
    framework.script({Answer::Kind::notFound, "", std::nullopt, true, seconds(0.3)});
    center->startManualCheck();
    loop.advanceSeconds(1);
    EXPECT_EQ(alerts.shown().size(), 1u);

    framework.announceUpdate(true, "2.0");
    framework.announceUpdate(false, "2.0");
    framework.announceRelaunch();
    EXPECT_FALSE(center->isInstallingUpdate());  // not before the main thread's turn
    loop.runUntilIdle();
    EXPECT_TRUE(center->isInstallingUpdate());
    EXPECT_EQ(home.logLines().back(), "update check: scheduled update 2.0, activating to show alert");
    EXPECT_EQ(application.count(SimApplication::Event::Kind::activate), 2u);

    // Events that arrive after the centre is gone do nothing.
    center.reset();
    framework.announceUpdate(false, "2.1");
    loop.runUntilIdle();
    EXPECT_EQ(application.count(SimApplication::Event::Kind::activate), 2u);
}

TEST_F(UpdaterCenterTest, AutomaticSwitchWritesThroughAndIsReadBackAtTheNextLaunch) {
    auto center = make();
    EXPECT_FALSE(center->automaticallyChecksForUpdates());
    int changes = 0;
    auto connection = center->changed.connect([&] { ++changes; });
    center->setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(framework.automatic());
    EXPECT_EQ(changes, 1);
    center.reset();
    EXPECT_TRUE(make()->automaticallyChecksForUpdates());
}

}  // namespace
}  // namespace ordalux
