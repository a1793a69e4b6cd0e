#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/automation/CalendarZone.h"
#include "core/automation/TriggerMath.h"
#include "core/base/OrdaluxJSON.h"
#include "support/DateTestSupport.h"

namespace ordalux {
namespace {

using testsupport::utc;

struct NextFireCase {
    const char* name;
    const char* zone;   // as TZ gives it: a zone's name or a rule written out
    const char* after;  // UTC
    int hour, minute;
    std::set<std::int64_t> weekdays;
    std::optional<const char*> expected;  // UTC
};

void PrintTo(const NextFireCase& c, std::ostream* os) { *os << c.name << " in " << c.zone; }

class NextFireTest : public ::testing::TestWithParam<NextFireCase> {};

TEST_P(NextFireTest, FindsTheNextLocalMoment) {
    const NextFireCase& c = GetParam();
    const auto zone = CalendarZone::fromTZ(c.zone);
    ASSERT_TRUE(zone);
    const auto fire = TriggerMath::nextFire(utc(c.after), c.hour, c.minute, c.weekdays, *zone);
    if (!c.expected) {
        EXPECT_FALSE(fire);
        return;
    }
    ASSERT_TRUE(fire);
    EXPECT_EQ(OrdaluxJSON::iso.string(*fire), *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextFireTest,
    ::testing::Values(
        // Monday 2025-06-02, 09:04:59 EDT.
        NextFireCase{
            "a_second_before", "America/New_York", "2025-06-02T13:04:59Z", 9, 5, {}, "2025-06-02T13:05:00Z"},
        NextFireCase{"exactly_at_the_moment_is_tomorrow",
                     "America/New_York",
                     "2025-06-02T13:05:00Z",
                     9,
                     5,
                     {},
                     "2025-06-03T13:05:00Z"},
        NextFireCase{"friday_to_sunday",
                     "America/New_York",
                     "2025-06-06T14:00:00Z",
                     9,
                     0,
                     {1},
                     "2025-06-08T13:00:00Z"},
        NextFireCase{"weekdays_skip_the_weekend",
                     "America/New_York",
                     "2025-06-06T13:00:30Z",
                     9,
                     0,
                     {2, 3, 4, 5, 6},
                     "2025-06-09T13:00:00Z"},
        // 2025-03-09: 2:00 EST becomes 3:00 EDT; a 2:30 trigger fires when the gap ends.
        NextFireCase{"gap_gives_the_end_of_the_gap",
                     "America/New_York",
                     "2025-03-08T17:00:00Z",
                     2,
                     30,
                     {},
                     "2025-03-09T07:00:00Z"},
        NextFireCase{"after_the_gap_the_next_day",
                     "America/New_York",
                     "2025-03-09T07:00:00Z",
                     2,
                     30,
                     {},
                     "2025-03-10T06:30:00Z"},
        // A Monday trigger seen on Friday: 70 hours ahead across the 23-hour Sunday.
        NextFireCase{"calendar_days_not_24_hours",
                     "America/New_York",
                     "2025-03-07T15:00:00Z",
                     9,
                     0,
                     {2},
                     "2025-03-10T13:00:00Z"},
        // 2025-11-02: 1:30 happens twice; only the first counts.
        NextFireCase{"repeated_time_first_occurrence",
                     "America/New_York",
                     "2025-11-01T16:00:00Z",
                     1,
                     30,
                     {},
                     "2025-11-02T05:30:00Z"},
        NextFireCase{"repeated_time_not_again_an_hour_later",
                     "America/New_York",
                     "2025-11-02T05:30:00Z",
                     1,
                     30,
                     {},
                     "2025-11-03T06:30:00Z"},
        NextFireCase{"between_the_two_occurrences",
                     "America/New_York",
                     "2025-11-02T05:45:00Z",
                     1,
                     30,
                     {},
                     "2025-11-03T06:30:00Z"},
        NextFireCase{
            "berlin_gap", "Europe/Berlin", "2025-03-29T11:00:00Z", 2, 30, {}, "2025-03-30T01:00:00Z"},
        NextFireCase{"berlin_gap_on_a_chosen_sunday",
                     "Europe/Berlin",
                     "2025-03-29T11:00:00Z",
                     2,
                     30,
                     {1},
                     "2025-03-30T01:00:00Z"},
        NextFireCase{"berlin_repeat_first",
                     "Europe/Berlin",
                     "2025-10-25T10:00:00Z",
                     2,
                     30,
                     {},
                     "2025-10-26T00:30:00Z"},
        NextFireCase{"berlin_repeat_then_next_day",
                     "Europe/Berlin",
                     "2025-10-26T00:30:00Z",
                     2,
                     30,
                     {},
                     "2025-10-27T01:30:00Z"},
        // Lord Howe moves its clocks by half an hour: 2:00 becomes 2:30.
        NextFireCase{"lord_howe_half_hour_gap",
                     "Australia/Lord_Howe",
                     "2025-10-04T01:30:00Z",
                     2,
                     15,
                     {},
                     "2025-10-04T15:30:00Z"},
        NextFireCase{"lord_howe_half_hour_repeat",
                     "Australia/Lord_Howe",
                     "2026-04-04T12:00:00Z",
                     1,
                     45,
                     {},
                     "2026-04-04T14:45:00Z"},
        NextFireCase{"lord_howe_repeat_then_next_day",
                     "Australia/Lord_Howe",
                     "2026-04-04T14:45:00Z",
                     1,
                     45,
                     {},
                     "2026-04-05T15:15:00Z"},
        // Past 2037 the zones keep their daylight-saving rules.
        NextFireCase{"new_york_summer_2040",
                     "America/New_York",
                     "2040-07-01T00:00:00Z",
                     9,
                     0,
                     {},
                     "2040-07-01T13:00:00Z"},
        NextFireCase{"new_york_gap_2045",
                     "America/New_York",
                     "2045-03-11T12:00:00Z",
                     2,
                     30,
                     {},
                     "2045-03-12T07:00:00Z"},
        NextFireCase{"new_york_repeat_2045",
                     "America/New_York",
                     "2045-11-04T12:00:00Z",
                     1,
                     30,
                     {},
                     "2045-11-05T05:30:00Z"},
        NextFireCase{
            "berlin_summer_2040", "Europe/Berlin", "2040-07-01T00:00:00Z", 9, 0, {}, "2040-07-01T07:00:00Z"},
        NextFireCase{
            "berlin_gap_2045", "Europe/Berlin", "2045-03-25T12:00:00Z", 2, 30, {}, "2045-03-26T01:00:00Z"},
        NextFireCase{"lord_howe_summer_2040",
                     "Australia/Lord_Howe",
                     "2040-01-10T00:00:00Z",
                     9,
                     0,
                     {},
                     "2040-01-10T22:00:00Z"},
        NextFireCase{"lord_howe_gap_on_sunday_2045",
                     "Australia/Lord_Howe",
                     "2045-09-30T00:00:00Z",
                     2,
                     15,
                     {1},
                     "2045-09-30T15:30:00Z"},
        // Zones that dropped daylight saving repeat wall times at their last change: the first
        // occurrence counts there too.
        NextFireCase{"sao_paulo_last_repeat_first",
                     "America/Sao_Paulo",
                     "2019-02-17T00:59:59Z",
                     23,
                     0,
                     {},
                     "2019-02-17T01:00:00Z"},
        NextFireCase{"sao_paulo_last_repeat_then_next_day",
                     "America/Sao_Paulo",
                     "2019-02-17T01:00:00Z",
                     23,
                     0,
                     {},
                     "2019-02-18T02:00:00Z"},
        NextFireCase{"mexico_city_last_repeat_first",
                     "America/Mexico_City",
                     "2022-10-29T12:00:00Z",
                     1,
                     30,
                     {},
                     "2022-10-30T06:30:00Z"},
        NextFireCase{"tehran_last_repeat_first",
                     "Asia/Tehran",
                     "2022-09-21T12:00:00Z",
                     23,
                     30,
                     {},
                     "2022-09-21T19:00:00Z"},
        NextFireCase{"apia_last_repeat_first",
                     "Pacific/Apia",
                     "2021-04-03T00:00:00Z",
                     3,
                     30,
                     {},
                     "2021-04-03T13:30:00Z"},
        // The widest offsets a TZ may give still fire, a day ahead of UTC or a day behind.
        NextFireCase{"a_day_ahead_of_utc",
                     "<+245959>-24:59:59",
                     "2025-06-02T00:00:00Z",
                     9,
                     0,
                     {},
                     "2025-06-02T08:00:01Z"},
        NextFireCase{"a_day_behind_utc",
                     "<-245959>24:59:59",
                     "2025-06-02T00:00:00Z",
                     9,
                     0,
                     {},
                     "2025-06-02T09:59:59Z"},
        NextFireCase{"a_day_behind_utc_in_summer_time",
                     "<-24>24<-23>,M3.2.0,M11.1.0",
                     "2025-06-02T00:00:00Z",
                     9,
                     0,
                     {2},
                     "2025-06-03T08:00:00Z"},
        // Only the years 0000-9999 are answered.
        NextFireCase{"first_day_of_year_0", "UTC", "0000-01-01T00:00:00Z", 9, 0, {}, "0000-01-01T09:00:00Z"},
        NextFireCase{"first_day_of_year_0_by_a_rule",
                     "AAA5BBB,M3.2.0,M11.1.0",
                     "0000-01-01T00:00:00Z",
                     9,
                     0,
                     {},
                     "0000-01-01T14:00:00Z"},
        NextFireCase{"last_day_of_9999", "UTC", "9999-12-30T12:00:00Z", 9, 0, {}, "9999-12-31T09:00:00Z"},
        NextFireCase{"none_after_9999", "UTC", "9999-12-31T10:00:00Z", 9, 0, {}, std::nullopt},
        NextFireCase{"none_after_9999_on_a_weekday",
                     "America/New_York",
                     "9999-12-30T12:00:00Z",
                     9,
                     0,
                     {2},
                     std::nullopt},
        // Values only a hand-edited file holds have no next moment.
        NextFireCase{"hour_out_of_range", "Europe/Berlin", "2025-06-01T00:00:00Z", 24, 0, {}, std::nullopt},
        NextFireCase{"minute_out_of_range", "Europe/Berlin", "2025-06-01T00:00:00Z", 9, -1, {}, std::nullopt},
        NextFireCase{"no_real_weekday", "Europe/Berlin", "2025-06-01T00:00:00Z", 9, 0, {0, 8}, std::nullopt},
        NextFireCase{"real_and_unreal_weekdays",
                     "Europe/Berlin",
                     "2025-06-01T00:00:00Z",
                     9,
                     0,
                     {0, 3},
                     "2025-06-03T07:00:00Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextFireTest, FractionsOfASecondCountForStrictlyAfter) {
    const auto zone = *CalendarZone::named("UTC");
    const Date at = utc("2025-06-02T09:05:00Z");
    EXPECT_EQ(TriggerMath::nextFire(at - std::chrono::milliseconds(1), 9, 5, {}, zone), at);
    EXPECT_EQ(TriggerMath::nextFire(at + std::chrono::milliseconds(1), 9, 5, {}, zone),
              at + std::chrono::hours(24));
}

// Moments the calendar cannot hold, or that lie outside the years 0000-9999, have no next
// moment; none of them may loop or read past the rule's changes.
TEST(NextFireTest, NothingOutsideTheCoveredYears) {
    using date::year;
    const auto at = [](date::year y) {
        return std::chrono::time_point_cast<Date::duration>(date::sys_days{y / date::June / 1});
    };
    const Date moments[] = {at(year{32766}), at(year{32767}), at(year{-32767}), at(year{10000}),
                            at(year{-1}),    Date::max(),     Date::min()};
    for (const char* tz : {"UTC", "America/New_York", "EST5EDT,M3.2.0,M11.1.0", "<+245959>-24:59:59"}) {
        const auto zone = CalendarZone::fromTZ(tz);
        ASSERT_TRUE(zone) << tz;
        for (const Date moment : moments) {
            EXPECT_FALSE(TriggerMath::nextFire(moment, 9, 0, {}, *zone)) << tz << " " << unixSeconds(moment);
            EXPECT_FALSE(TriggerMath::nextFire(moment, 9, 0, {1, 4}, *zone))
                << tz << " " << unixSeconds(moment);
        }
    }
}

TEST(PosixZoneRuleTest, ReadsTheRuleFormsOfZoneFiles) {
    EXPECT_TRUE(PosixZoneRule::parse("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"));
    EXPECT_TRUE(PosixZoneRule::parse("JST-9"));
    EXPECT_TRUE(PosixZoneRule::parse("<-03>3<-02>,M3.5.0/-2,M10.5.0/-1"));
    EXPECT_FALSE(PosixZoneRule::parse(""));
    EXPECT_FALSE(PosixZoneRule::parse("EST5EDT,M13.1.0,M11.1.0"));
    EXPECT_FALSE(PosixZoneRule::parse("EST5EDT,M3.2.0"));

    // Julian-day rules: day 60 is March 1 in every year.
    const auto rule = *PosixZoneRule::parse("AAA0BBB,J60/0,J300/0");
    const auto leap = rule.info(date::sys_days{date::year{2044} / date::March / 1} + std::chrono::hours{1});
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->abbrev, "BBB");
    EXPECT_EQ(leap->begin, date::sys_seconds{date::sys_days{date::year{2044} / date::March / 1}});
}

// The rule of each zone file's footer must say what the listed transitions say, in the years
// both cover, for moments and for wall-clock times (gaps and repeats included).
TEST(PosixZoneRuleTest, AgreesWithTheListedTransitions) {
    using namespace std::chrono;
    for (const char* name : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Australia/Sydney",
                             "America/Santiago", "Pacific/Chatham", "Asia/Tokyo", "America/Godthab"}) {
        const auto zone = CalendarZone::named(name);
        ASSERT_TRUE(zone) << name;
        const PosixZoneRule* rule = zone->ongoingRule();
        ASSERT_NE(rule, nullptr) << name;
        const date::time_zone* listed = date::locate_zone(name);
        const auto from = date::sys_days{date::year{2030} / 1 / 1};
        const auto to = date::sys_days{date::year{2036} / 1 / 1};
        // Around every listed transition, a quarter of an hour apart.
        std::vector<date::sys_seconds> samples;
        for (date::sys_seconds t{from}; t < to; t = listed->get_info(t).end)
            for (auto s = t - hours{3}; s <= t + hours{3}; s += minutes{15}) samples.push_back(s);
        ASSERT_GE(samples.size(), 25u) << name;
        int mismatches = 0;
        for (const date::sys_seconds t : samples) {
            if (mismatches >= 3) break;
            const auto expected = listed->get_info(t);
            const auto actual = *rule->info(t);
            if (expected.offset != actual.offset || expected.abbrev != actual.abbrev) {
                ++mismatches;
                ADD_FAILURE() << name << " at " << t.time_since_epoch().count();
            }
            const date::local_seconds local{t.time_since_epoch() + expected.offset};
            const auto expectedLocal = listed->get_info(local);
            const auto actualLocal = *rule->info(local);
            if (expectedLocal.result != actualLocal.result ||
                expectedLocal.first.offset != actualLocal.first.offset ||
                (expectedLocal.result != date::local_info::unique &&
                 (expectedLocal.second.offset != actualLocal.second.offset ||
                  expectedLocal.second.begin != actualLocal.second.begin))) {
                ++mismatches;
                ADD_FAILURE() << name << " at local " << local.time_since_epoch().count();
            }
        }
    }
}

}  // namespace
}  // namespace ordalux
