#include "app/analytics/Analytics.h"

#include <date/tz.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/analytics/AnalyticsEvents.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimUserDefaults.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using CallKind = SimAnalytics::Call::Kind;

constexpr const char* dummyToken = "0123456789abcdef0123456789abcdef";

DisplayInfo display(bool builtin, double w, double h) {
    DisplayInfo info;
    info.isBuiltin = builtin;
    info.frame = Rect::make(0, 0, w, h);
    return info;
}

TEST(AnalyticsEventsTest, NumbersFollowTheRoundingRules) {
    using namespace AnalyticsEvents;
    EXPECT_EQ(uptimeHours(seconds(3780)), 1.1);
    EXPECT_EQ(uptimeHours(seconds(179)), 0.0);
    EXPECT_EQ(uptimeHours(seconds(180)), 0.1);
    EXPECT_EQ(durationMs(seconds(1.2345)), 1234);
    EXPECT_EQ(durationMs(seconds(1.001)), 1001);  // a double product would give 1000
    EXPECT_EQ(durationMs(seconds(-0.5)), 0);

    const auto a = display(true, 1512, 982), b = display(false, 2560, 1440);
    for (const auto& displays : {std::vector{a, b}, std::vector{b, a}}) {
        EXPECT_EQ(displayContext(displays),
                  (AnalyticsProperties{{"display_count", std::int64_t{2}},
                                       {"display_config_id", std::string("b1512x982+e2560x1440")}}));
    }
}

TEST(AnalyticsEventsTest, PlacementAndMovePropertiesCarryExactlyTheirFields) {
    using namespace AnalyticsEvents;
    SceneRetryTally tally(3);
    tally.remaining = 2;
    tally.attempts = 4;
    auto final = sceneRetries(tally, false, "hotkey", "OP", seconds(2.5));
    EXPECT_EQ(final.at("outcome"), AnalyticsValue(std::string("partial")));
    EXPECT_EQ(final.at("initial_unresolved_count"), AnalyticsValue(std::int64_t{3}));
    EXPECT_EQ(final.at("unresolved_count"), AnalyticsValue(std::int64_t{2}));
    EXPECT_EQ(final.at("retry_attempts"), AnalyticsValue(std::int64_t{4}));
    EXPECT_EQ(final.at("duration_ms"), AnalyticsValue(std::int64_t{2500}));
    EXPECT_EQ(final.at("report_stage"), AnalyticsValue(std::string("final")));
    EXPECT_EQ(sceneRetries(tally, true, "hotkey", "OP", {}).at("outcome"),
              AnalyticsValue(std::string("canceled")));

    RestoreReport report;
    report.restored = 2;
    report.resizeRefused = 1;
    report.failed = 1;
    report.unresolved.resize(1);
    auto initial = sceneOutcome(report, "panel", "OP", seconds(0.25));
    EXPECT_EQ(initial.size(), 11u);
    EXPECT_EQ(initial.at("placed_count"), AnalyticsValue(std::int64_t{3}));
    EXPECT_EQ(initial.at("useful_placement"), AnalyticsValue(true));
    EXPECT_EQ(initial.at("unresolved_count"), AnalyticsValue(std::int64_t{1}));
    EXPECT_EQ(initial.at("outcome"), AnalyticsValue(toString(report.sceneOutcome())));

    DesktopMoveReport move{"com.example.secret", DesktopMoveOutcome::dockRefused, 840, "private detail"};
    EXPECT_EQ(desktopMove(move), (AnalyticsProperties{{"outcome", std::string("dock_refused")},
                                                      {"elapsed_ms", std::int64_t{840}}}));
    EXPECT_FALSE(onboardingValueMoment("shown", 3, std::nullopt).contains("reason"));
    EXPECT_EQ(onboardingValueMoment("unavailable", 0, "paused").at("reason"),
              AnalyticsValue(std::string("paused")));
}

// One "process": its preferences and its analytics over a shared simulated disk.
struct Process {
    std::unique_ptr<SimUserDefaults> defaults;
    std::unique_ptr<Prefs> prefs;
    std::unique_ptr<Analytics> analytics;
};

class AnalyticsTest : public ::testing::Test {
  protected:
    ManualMainLoop loop{dateFromUnixSeconds(1767222000)};  // 2025-12-31T23:00:00Z
    std::shared_ptr<SimDefaultsDisk> disk = std::make_shared<SimDefaultsDisk>();
    SimAnalytics service{loop};
    const date::time_zone* berlin = date::locate_zone("Europe/Berlin");

    Process launch(bool start = true) {
        Process p;
        p.defaults = std::make_unique<SimUserDefaults>(disk);
        p.prefs = std::make_unique<Prefs>(Prefs::Services{*p.defaults});
        p.analytics = std::make_unique<Analytics>(
            Analytics::Services{loop, *p.defaults, *p.prefs, service.factory(), berlin},
            Analytics::Settings{dummyToken, "https://relay.example/track", "1.4.2", "linux"});
        if (start) p.analytics->start();
        return p;
    }
    bool crashedFlagOfLastOpen() {
        for (auto it = service.events().rbegin(); it != service.events().rend(); ++it)
            if (it->name == "app_opened")
                return std::get<bool>(it->properties.at("previous_session_crashed"));
        ADD_FAILURE() << "no app_opened";
        return false;
    }
};

TEST_F(AnalyticsTest, StartMakesTheClientOnceAndReportsTheOpening) {
    auto p = launch();
    p.analytics->start();

    ASSERT_EQ(service.configs().size(), 1u);
    const auto& config = service.configs()[0];
    EXPECT_EQ(config.token, dummyToken);
    EXPECT_EQ(config.serverURL, "https://relay.example/track");
    EXPECT_EQ(config.flushInterval, std::chrono::seconds(60));
    EXPECT_FALSE(config.optOutTrackingByDefault);
    EXPECT_FALSE(config.trackAutomaticEvents);
    EXPECT_EQ(service.profile(), (AnalyticsProperties{{"app_version", std::string("1.4.2")},
                                                      {"platform", std::string("linux")}}));
    ASSERT_THAT(service.eventNames(), ElementsAre("app_opened"));
    EXPECT_EQ(service.events()[0].properties,
              (AnalyticsProperties{{"previous_session_crashed", false},
                                   {"app_environment", std::string("production")}}));
    // Each event is followed at once by a flush.
    EXPECT_EQ(service.calls().back().kind, CallKind::flush);
    EXPECT_EQ(service.count(CallKind::optIn), 0u);
}

TEST_F(AnalyticsTest, CrashDetectionAcrossLaunches) {
    launch();  // never quits: a crash
    launch();
    EXPECT_TRUE(crashedFlagOfLastOpen());

    auto clean = launch();
    loop.advanceSeconds(3780);
    clean.analytics->trackQuit();
    EXPECT_EQ(service.events().back().name, "app_quit");
    EXPECT_EQ(service.events().back().properties.at("uptime_h"), AnalyticsValue(1.1));
    // The quit waits for its event, at most one second.
    EXPECT_EQ(service.calls().back().kind, CallKind::flushAndWait);
    EXPECT_EQ(service.calls().back().timeout, std::chrono::seconds(1));

    launch();
    EXPECT_FALSE(crashedFlagOfLastOpen());
}

TEST_F(AnalyticsTest, OnlyTheProcessThatOpenedTheSessionClosesIt) {
    // A copy that is being moved and relaunched never started analytics: its quit leaves the
    // new copy's marker alone, so a crash of the new copy is still noticed.
    auto mover = launch(false);
    auto relaunched = launch();
    mover.analytics->trackQuit();
    EXPECT_EQ(SimUserDefaults(disk).boolValue(Analytics::sessionOpenKey), true);
    EXPECT_EQ(service.count(CallKind::flushAndWait), 0u);

    // A copy whose marker another copy has taken over since does not clear it either.
    auto second = launch();
    relaunched.analytics->trackQuit();
    EXPECT_EQ(SimUserDefaults(disk).boolValue(Analytics::sessionOpenKey), true);
    second.analytics->trackQuit();
    EXPECT_EQ(SimUserDefaults(disk).boolValue(Analytics::sessionOpenKey), false);
}

TEST_F(AnalyticsTest, OptedOutUserSendsNothingFromTheFirstMoment) {
    {
        SimUserDefaults setup(disk);
        setup.set("analyticsEnabled", false);
    }
    auto p = launch();
    ASSERT_EQ(service.configs().size(), 1u);
    EXPECT_TRUE(service.configs()[0].optOutTrackingByDefault);

    p.analytics->trackRestore({3, 2, 0, 1}, "automatic", {display(true, 1512, 982)});
    p.analytics->trackActiveDayIfDue({}, 1, 2, 0);
    p.prefs->setExperimentalDesktops(true);
    p.analytics->trackQuit();

    EXPECT_TRUE(service.events().empty());
    EXPECT_TRUE(service.profile().empty());
    EXPECT_FALSE(SimUserDefaults(disk).stored(Analytics::lastActiveDayKey));
}

TEST_F(AnalyticsTest, TurningThePreferenceOffAndOnOptsBackIn) {
    auto p = launch();
    p.prefs->setAnalyticsEnabled(false);
    EXPECT_EQ(service.calls().back().kind, CallKind::optOut);
    p.analytics->trackLayoutSaved("hotkey", 4);
    p.prefs->setAnalyticsEnabled(true);
    EXPECT_EQ(service.count(CallKind::optIn), 1u);
    p.analytics->trackLayoutSaved("hotkey", 5);

    EXPECT_THAT(service.eventNames(), ElementsAre("app_opened", "layout_saved"));
    EXPECT_EQ(service.events().back().properties.at("window_count"), AnalyticsValue(std::int64_t{5}));

    // A later launch remembers the opt-out of the client only while the preference is off.
    p.prefs->setAnalyticsEnabled(false);
    auto next = launch();
    EXPECT_TRUE(service.configs().back().optOutTrackingByDefault);
}

TEST_F(AnalyticsTest, DailyEventOncePerCalendarDayAndOnlyWhileEnabled) {
    auto p = launch();
    p.prefs->setAnalyticsEnabled(false);
    p.analytics->trackActiveDayIfDue({}, 1, 1, 1);
    EXPECT_FALSE(p.defaults->stored(Analytics::lastActiveDayKey));

    p.prefs->setAnalyticsEnabled(true);
    loop.advanceSeconds(90);
    p.analytics->trackActiveDayIfDue({display(true, 1512, 982)}, 2, 3, 1);
    p.analytics->trackActiveDayIfDue({}, 2, 3, 1);
    auto again = launch();
    again.analytics->trackActiveDayIfDue({}, 2, 3, 1);

    // 2025-12-31T23:00Z is already 1 January in Berlin.
    EXPECT_EQ(p.defaults->stored(Analytics::lastActiveDayKey), DefaultsValue(std::string("2026-01-01")));
    std::vector<SimAnalytics::Event> days;
    for (const auto& e : service.events())
        if (e.name == "app_active_day") days.push_back(e);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].properties, (AnalyticsProperties{{"uptime_h", 0.0},
                                                       {"saved_layout_count", std::int64_t{2}},
                                                       {"scene_count", std::int64_t{3}},
                                                       {"trigger_count", std::int64_t{1}},
                                                       {"display_count", std::int64_t{1}},
                                                       {"display_config_id", std::string("b1512x982")},
                                                       {"app_environment", std::string("production")}}));

    loop.advanceSeconds(24 * 3600);
    again.analytics->trackActiveDayIfDue({}, 2, 3, 1);
    EXPECT_EQ(service.eventNames().back(), "app_active_day");
}

TEST_F(AnalyticsTest, OperationsBeforeStartAreDropped) {
    auto p = launch(false);
    p.analytics->setEnabled(false);
    p.analytics->trackTriggerFired("time");
    p.analytics->trackActiveDayIfDue({}, 0, 0, 0);
    EXPECT_TRUE(service.calls().empty());
    EXPECT_FALSE(p.analytics->requestedEnabled());
}

TEST_F(AnalyticsTest, EverySettingOfTheDesktopsOptionSendsOneEvent) {
    auto p = launch();
    p.prefs->setExperimentalDesktops(true);
    p.prefs->setExperimentalDesktops(true);
    p.prefs->setExperimentalDesktops(false);
    std::vector<bool> sent;
    for (const auto& e : service.events())
        if (e.name == "experimental_desktops_enabled")
            sent.push_back(std::get<bool>(e.properties.at("enabled")));
    EXPECT_THAT(sent, ElementsAre(true, true, false));
}

}  // namespace
}  // namespace ordalux
