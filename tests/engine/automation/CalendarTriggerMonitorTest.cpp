#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "core/async/ManualMainLoop.h"
#include "core/base/OrdaluxJSON.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "platform/sim/SimCalendarStore.h"
#include "support/DateTestSupport.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using testsupport::utc;
const Date kNow = utc("2025-06-02T12:00:00Z");

CalendarEvent meeting(std::int64_t secondsAway, std::optional<std::string> title = "Standup",
                      std::optional<std::string> notes = "https://acme.zoom.us/j/1") {
    CalendarEvent event;
    event.identifier = "E1";
    event.title = std::move(title);
    event.notes = std::move(notes);
    event.start = kNow + std::chrono::seconds{secondsAway};
    event.end = event.start + std::chrono::minutes{30};
    return event;
}

class MonitorTest : public ::testing::Test {
  protected:
    MonitorTest() : loop(kNow), calendars(loop) {
        calendars.setAuthorizationStatus(CalendarStore::fullAccess);
    }

    void addTriggers(std::initializer_list<std::int64_t> leads) {
        for (std::int64_t lead : leads)
            store->add({Uuid::random(), Uuid::random(), TriggerKind::calendarVideo(lead), true});
    }
    std::shared_ptr<CalendarTriggerMonitor> makeMonitor() {
        auto monitor = CalendarTriggerMonitor::make(
            store,
            [this](const TriggerRecord& trigger, const CalendarMeeting& meeting) {
                events.push_back("fire " + std::to_string(trigger.kind.asCalendarVideo()->leadMinutes));
                meetings.push_back(meeting);
            },
            calendars, loop);
        monitor->onCalendarChanged = [this] { events.push_back("follow-up"); };
        return monitor;
    }
    std::vector<std::string> fireLines() {
        std::vector<std::string> lines;
        for (const auto& line : home.logLines())
            if (line.starts_with("calendar trigger fired")) lines.push_back(line);
        return lines;
    }

    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimCalendarStore calendars;
    std::shared_ptr<TriggerStore> store = TriggerStore::make();
    std::vector<std::string> events;
    std::vector<CalendarMeeting> meetings;
};

struct PollCase {
    const char* name;
    std::vector<std::int64_t> leads;  // store order
    CalendarEvent event;
    std::vector<std::string> expected;  // after the follow-up call
};

void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class PollTest : public MonitorTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollTest, FiresTheTriggersWhoseLeadCoversTheMeeting) {
    const PollCase& c = GetParam();
    for (std::int64_t lead : c.leads) addTriggers({lead});
    calendars.add(c.event);
    auto monitor = makeMonitor();
    monitor->start();
    std::vector<std::string> expected{"follow-up"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(events, expected);
    if (!c.expected.empty()) {
        const std::string title = c.event.title.value_or("meeting");
        EXPECT_EQ(meetings.front(), (CalendarMeeting{"E1", title, c.event.start, c.leads.front()}));
        EXPECT_EQ(fireLines(),
                  std::vector<std::string>(c.expected.size(), "calendar trigger fired for “" + title + "”"));
    }
}

CalendarEvent withLinkIn(const char* field) {
    CalendarEvent event = meeting(120, "Standup", std::nullopt);
    const std::string link = "https://teams.microsoft.com/l/x";
    if (std::string(field) == "url") event.url = link;
    if (std::string(field) == "location") event.location = link;
    return event;
}
CalendarEvent cancelled() {
    CalendarEvent event = meeting(120);
    event.cancelled = true;
    return event;
}
CalendarEvent withoutIdentifier() {
    CalendarEvent event = meeting(120);
    event.identifier.reset();
    return event;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PollTest,
    ::testing::Values(
        PollCase{"fifty_nine_minutes_with_a_lead_of_sixty", {60}, meeting(59 * 60), {"fire 60"}},
        PollCase{"exactly_the_lead_away", {5}, meeting(300), {"fire 5"}},
        PollCase{"a_second_beyond_the_lead", {5}, meeting(301), {}},
        PollCase{"starting_now", {5}, meeting(0), {}}, PollCase{"already_started", {5}, meeting(-60), {}},
        PollCase{"beyond_the_hour_read", {90}, meeting(70 * 60), {}},
        PollCase{"link_only_in_the_url", {5}, withLinkIn("url"), {"fire 5"}},
        PollCase{"link_in_the_location", {5}, withLinkIn("location"), {"fire 5"}},
        PollCase{"no_link", {5}, meeting(120, "Standup", "Room 4"), {}},
        PollCase{"cancelled", {5}, cancelled(), {}}, PollCase{"no_identifier", {5}, withoutIdentifier(), {}},
        PollCase{"untitled", {5}, meeting(120, std::nullopt), {"fire 5"}},
        PollCase{"only_the_longer_lead_covers_it", {10, 5}, meeting(7 * 60), {"fire 10"}},
        PollCase{"both_leads_cover_it", {10, 5}, meeting(4 * 60), {"fire 10", "fire 5"}},
        PollCase{"equal_leads_both_fire", {5, 5}, meeting(4 * 60), {"fire 5", "fire 5"}},
        PollCase{"a_hand_edited_huge_lead", {INT64_MAX}, meeting(120), {"fire 9223372036854775807"}},
        PollCase{"a_hand_edited_negative_lead", {-5}, meeting(120), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorTest, AMeetingMarkedByOneLeadNeverFiresTheShorterOneLater) {
    addTriggers({5, 10});
    calendars.add(meeting(12 * 60));
    auto monitor = makeMonitor();
    monitor->start();
    loop.advanceSeconds(60);  // 11 min away
    EXPECT_EQ(events, (std::vector<std::string>{"follow-up", "follow-up"}));
    loop.advanceSeconds(60);       // 10 min away: the 10-minute trigger fires
    loop.advanceSeconds(11 * 60);  // a minute after it started
    std::vector<std::string> fires;
    for (const auto& e : events)
        if (e != "follow-up") fires.push_back(e);
    EXPECT_EQ(fires, std::vector<std::string>{"fire 10"});
    EXPECT_EQ(calendars.queryCount(), 14);  // one at start, one a minute

    // The occurrence is forgotten once it starts; a moved occurrence is a new one.
    EXPECT_EQ(monitor->fired().size(), 0u);
}

TEST_F(MonitorTest, WithoutAccessOrWithoutATriggerAPollDoesNothingAtAll) {
    calendars.add(meeting(120));
    auto monitor = makeMonitor();
    monitor->start();  // no calendar trigger
    store->add({Uuid::random(), Uuid::random(), TriggerKind::calendarVideo(5), false});
    store->add({Uuid::random(), Uuid::random(), TriggerKind::time(9, 0), true});
    loop.advanceSeconds(60);
    addTriggers({5});
    for (int status : {CalendarStore::notDetermined, CalendarStore::restricted, CalendarStore::denied,
                       CalendarStore::writeOnly, 9}) {
        calendars.setAuthorizationStatus(status);
        loop.advanceSeconds(60);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(calendars.queryCount(), 0);
    EXPECT_EQ(monitor->authorizationState(), CalendarAuthorization::denied);
    calendars.setAuthorizationStatus(CalendarStore::writeOnly);
    EXPECT_EQ(monitor->authorizationState(), CalendarAuthorization::writeOnly);
}

TEST_F(MonitorTest, StoreChangesRunTheFollowUpWithoutPollingUntilStopped) {
    addTriggers({5});
    auto monitor = makeMonitor();
    monitor->start();
    monitor->start();
    EXPECT_EQ(calendars.queryCount(), 1);
    EXPECT_EQ(calendars.observerCount(), 1u);
    events.clear();

    calendars.notifyChanged();
    loop.runUntilIdle();
    EXPECT_EQ(events, std::vector<std::string>{"follow-up"});
    EXPECT_EQ(calendars.queryCount(), 1);

    monitor->markFired(CalendarMeeting{"E1", "Standup", kNow + std::chrono::minutes{2}, 5});
    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    EXPECT_EQ(calendars.observerCount(), 0u);
    calendars.notifyChanged();
    loop.advanceSeconds(180);
    EXPECT_EQ(events, std::vector<std::string>{"follow-up"});

    // Restarting polls at once, and the fired set survived the stop.
    calendars.add(meeting(60));
    EXPECT_EQ(monitor->fired().size(), 1u);
    monitor->start();
    EXPECT_EQ(calendars.queryCount(), 2);
    EXPECT_EQ(monitor->fired().size(), 0u);  // pruned: it started
}

TEST_F(MonitorTest, APollMissedForLackOfAccessIsMadeWhenTheStoreTellsOfAccess) {
    addTriggers({5});
    calendars.add(meeting(120));
    calendars.setAuthorizationStatus(CalendarStore::notDetermined);
    auto monitor = makeMonitor();
    monitor->start();
    // A change while access is still missing only runs the follow-up.
    calendars.notifyChanged();
    loop.runUntilIdle();
    EXPECT_EQ(events, std::vector<std::string>{"follow-up"});
    EXPECT_EQ(calendars.queryCount(), 0);

    // The store is reached: its change notice brings the missed poll at once, not a minute on.
    calendars.setAuthorizationStatus(CalendarStore::fullAccess);
    calendars.notifyChanged();
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"follow-up", "follow-up", "fire 5"}));
    EXPECT_EQ(calendars.queryCount(), 1);

    // Later changes only run the follow-up again.
    calendars.notifyChanged();
    loop.runUntilIdle();
    EXPECT_EQ(events.back(), "follow-up");
    EXPECT_EQ(calendars.queryCount(), 1);
}

TEST_F(MonitorTest, CurrentStartFindsTheNearestOccurrenceOfTheSeries) {
    auto monitor = makeMonitor();
    const CalendarMeeting followed{"E1", "Standup", kNow + std::chrono::hours{2}, 5};

    EXPECT_EQ(monitor->currentStart(followed, kNow), std::nullopt) << "gone";
    const auto before = calendars.add(meeting(3600));
    const auto after = calendars.add(meeting(3 * 3600));
    EXPECT_EQ(monitor->currentStart(followed, kNow), kNow + std::chrono::hours{1})
        << "equally near: the first returned";
    calendars.setReversedOrder(true);
    EXPECT_EQ(monitor->currentStart(followed, kNow), kNow + std::chrono::hours{3});
    calendars.setReversedOrder(false);

    calendars.event(before).cancelled = true;
    EXPECT_EQ(monitor->currentStart(followed, kNow), kNow + std::chrono::hours{3});
    calendars.event(after).start = kNow + std::chrono::hours{24 * 8};
    calendars.event(after).end = calendars.event(after).start + std::chrono::minutes{30};
    EXPECT_EQ(monitor->currentStart(followed, kNow), std::nullopt)
        << "moved beyond a week reads as cancelled";

    calendars.setAuthorizationStatus(CalendarStore::denied);
    EXPECT_EQ(monitor->currentStart(followed, kNow), followed.start);
    EXPECT_EQ(calendars.queryCount(), 5) << "no query without access";
}

TEST_F(MonitorTest, TheAccessAnswerArrivesLaterOnTheMainLoop) {
    calendars.setAuthorizationStatus(CalendarStore::notDetermined);
    auto monitor = makeMonitor();
    EXPECT_EQ(monitor->authorizationState(), CalendarAuthorization::notDetermined);
    std::optional<bool> answer;
    calendars.setRequestAnswer(true, seconds(2));
    monitor->requestAccess([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer);
    loop.advanceSeconds(2);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(monitor->authorizationState(), CalendarAuthorization::fullAccess);
}

TEST_F(MonitorTest, AReleasedMonitorIsNeverCalled) {
    addTriggers({5});
    calendars.add(meeting(120));
    auto monitor = makeMonitor();
    monitor->start();
    calendars.notifyChanged();
    events.clear();
    monitor.reset();
    loop.advanceSeconds(600);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace ordalux
