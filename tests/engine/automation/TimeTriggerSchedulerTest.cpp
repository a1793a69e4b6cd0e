#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "core/base/OrdaluxJSON.h"
#include "engine/automation/TimeTriggerScheduler.h"
#include "platform/sim/SimWallClock.h"
#include "support/DateTestSupport.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using testsupport::utc;

// Saturday 2025-06-07, 07:00 in Berlin.
class SchedulerTest : public ::testing::Test {
  protected:
    SchedulerTest()
        : loop(utc("2025-06-07T05:00:00Z")),
          clock(loop, *CalendarZone::named("Europe/Berlin")),
          store(TriggerStore::make()) {}

    TriggerRecord add(TriggerKind kind, bool enabled = true) {
        TriggerRecord record{Uuid::random(), Uuid::random(), std::move(kind), enabled};
        store->add(record);
        return record;
    }
    std::shared_ptr<TimeTriggerScheduler> makeScheduler() {
        return TimeTriggerScheduler::make(
            store,
            [this](const TriggerRecord& r) {
                fired.push_back({r, loop.wallNow()});
            },
            loop, clock);
    }
    std::vector<std::string> firedLines() {
        std::vector<std::string> lines;
        for (const auto& line : home.logLines())
            if (line.starts_with("trigger ")) lines.push_back(line);
        return lines;
    }

    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock clock;
    std::shared_ptr<TriggerStore> store;
    std::vector<std::pair<TriggerRecord, Date>> fired;
};

TEST_F(SchedulerTest, OfTwoTriggersAtOneMinuteOnlyTheFirstInStoreOrderFires) {
    const auto first = add(TriggerKind::time(7, 30, {1, 7}));
    const auto second = add(TriggerKind::time(7, 30, {1, 7}));
    auto scheduler = makeScheduler();
    scheduler->reload();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-07T05:30:00Z"));

    loop.advanceSeconds(30 * 60);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, first);
    EXPECT_EQ(fired[0].second, utc("2025-06-07T05:30:00Z"));
    EXPECT_EQ(firedLines(), std::vector<std::string>{"trigger fired: At 7:30 on Sun, Sat"});
    // Both next moments lie on Sunday now; the second never fired on Saturday.
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-08T05:30:00Z"));

    loop.advanceSeconds(24 * 3600);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].first, first);
    EXPECT_NE(fired[1].first, second);
}

TEST_F(SchedulerTest, DisabledAndCalendarTriggersAreNeverArmed) {
    add(TriggerKind::time(7, 30), false);
    add(TriggerKind::calendarVideo(5));
    add(TriggerKind::time(25, 0));  // only a hand-edited file holds this
    auto scheduler = makeScheduler();
    scheduler->reload();
    EXPECT_FALSE(scheduler->pendingMoment());
    EXPECT_EQ(loop.pendingCount(), 0u);
    loop.advanceSeconds(3 * 24 * 3600);
    EXPECT_TRUE(fired.empty());
}

// The zones answer only for the years 0000-9999: a clock beyond them schedules nothing, and
// the log says why; back inside them, the next reload arms the trigger again.
TEST_F(SchedulerTest, AClockOutsideTheYearsTheZonesCoverSchedulesNothingAndSaysSo) {
    add(TriggerKind::time(7, 30));
    auto scheduler = makeScheduler();
    const Date now = loop.wallNow();
    loop.setWallNow(std::chrono::time_point_cast<Date::duration>(date::sys_days{date::year{10000} / 1 / 1}));
    scheduler->reload();
    EXPECT_FALSE(scheduler->pendingMoment());
    EXPECT_EQ(loop.pendingCount(), 0u);
    std::vector<std::string> lines;
    for (const auto& line : home.logLines())
        if (line.starts_with("time triggers: ")) lines.push_back(line);
    EXPECT_EQ(lines,
              std::vector<std::string>{
                  "time triggers: the clock reads a date outside the years 0000-9999; none is scheduled"});

    loop.setWallNow(now);
    scheduler->reload();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-07T05:30:00Z"));
}

TEST_F(SchedulerTest, TheArmedCopyFiresUntilAReloadReplacesTheTimer) {
    auto record = add(TriggerKind::time(8, 0));
    auto scheduler = makeScheduler();
    scheduler->reload();

    // Edited without a reload: the copy taken when armed fires.
    TriggerRecord edited = record;
    edited.sceneID = Uuid::random();
    store->update(edited);
    loop.advanceSeconds(3600);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, record);

    // Edited and reloaded: the old timer never fires.
    edited.kind = TriggerKind::time(10, 0);
    store->update(edited);
    scheduler->reload();
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.advanceSeconds(2 * 3600);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1].first, edited);
    EXPECT_EQ(fired[1].second, utc("2025-06-07T08:00:00Z"));
}

TEST_F(SchedulerTest, ATriggerForTheCurrentMinuteWaitsForItsNextOccurrence) {
    loop.advanceSeconds(5);  // 07:00:05
    add(TriggerKind::time(7, 0));
    auto scheduler = makeScheduler();
    scheduler->reload();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-08T05:00:00Z"));
}

TEST_F(SchedulerTest, WakingReloadsAndALateFiringIsSkipped) {
    add(TriggerKind::time(8, 0));
    auto scheduler = makeScheduler();
    scheduler->reload();

    // Asleep from 07:00 to 10:00: the machine's timers stood still, and on waking the
    // scheduler looks again instead of applying a scene hours late.
    clock.sleep(std::chrono::hours{3});
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-08T06:00:00Z"));
    loop.advanceSeconds(3 * 3600);
    EXPECT_TRUE(fired.empty());

    // Without any word from the system the timer comes an hour late, and is skipped.
    clock.stepSilently(std::chrono::hours{1});
    loop.advanceSeconds(19 * 3600);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(firedLines(), std::vector<std::string>{"trigger missed: At 8:00 every day"});
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-09T06:00:00Z"));
}

TEST_F(SchedulerTest, AFiringWithinAMinuteOfItsMomentStillRuns) {
    add(TriggerKind::time(8, 0));
    auto scheduler = makeScheduler();
    scheduler->reload();
    clock.stepSilently(std::chrono::seconds{60});
    loop.advanceSeconds(3600);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second, utc("2025-06-07T06:01:00Z"));
}

TEST_F(SchedulerTest, AZoneChangeMovesTheMomentToTheNewWallClock) {
    add(TriggerKind::time(8, 0));
    auto scheduler = makeScheduler();
    scheduler->reload();
    clock.setZone(*CalendarZone::named("America/New_York"));
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-07T12:00:00Z"));
    loop.advanceSeconds(7 * 3600);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second, utc("2025-06-07T12:00:00Z"));
}

TEST_F(SchedulerTest, AClockSetBackNeverFiresOneMomentTwice) {
    add(TriggerKind::time(7, 30));
    auto scheduler = makeScheduler();
    scheduler->reload();
    loop.advanceSeconds(30 * 60);
    ASSERT_EQ(fired.size(), 1u);

    // Set back 30 s just after the firing, announced: the reload must not pick 07:30 again.
    clock.step(-std::chrono::seconds{30});
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-08T05:30:00Z"));
    loop.advanceSeconds(120);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, AClockCorrectedBackByDaysFollowsTheCorrectedCalendar) {
    add(TriggerKind::time(7, 30));
    auto scheduler = makeScheduler();
    scheduler->reload();
    loop.advanceSeconds(30 * 60);
    ASSERT_EQ(fired.size(), 1u);

    // The clock was two days ahead and is put right on Thursday at 07:30: Friday's 07:30 is
    // still to come.
    clock.step(-std::chrono::hours{48});
    loop.runUntilIdle();
    EXPECT_EQ(scheduler->pendingMoment(), utc("2025-06-06T05:30:00Z"));
}

TEST_F(SchedulerTest, ATimerThatRunsAheadOfAClockSetBackWaitsForTheMoment) {
    add(TriggerKind::time(7, 30));
    auto scheduler = makeScheduler();
    scheduler->reload();
    loop.advanceSeconds(29 * 60 + 50);
    clock.stepSilently(-std::chrono::seconds{10});  // the timer will come when the clock reads 07:29:50
    loop.advanceSeconds(10);
    EXPECT_TRUE(fired.empty());
    loop.advanceSeconds(10);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second, utc("2025-06-07T05:30:00Z"));
    loop.advanceSeconds(3600);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, AReleasedSchedulerIgnoresItsTimerAndTheClock) {
    add(TriggerKind::time(7, 30));
    auto scheduler = makeScheduler();
    scheduler->reload();
    EXPECT_EQ(clock.observerCount(), 1u);
    scheduler.reset();
    EXPECT_EQ(clock.observerCount(), 0u);
    loop.advanceSeconds(3600);
    EXPECT_TRUE(fired.empty());
}

}  // namespace
}  // namespace ordalux
