#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/automation/CalendarZone.h"

namespace ordalux {
namespace {

using namespace std::chrono;

// Sets TZ for the scope and puts the earlier value back.
class ScopedTZ {
  public:
    explicit ScopedTZ(const char* value) {
        if (const char* old = getenv("TZ")) saved_ = old;
        if (value)
            setenv("TZ", value, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ~ScopedTZ() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTZ(const ScopedTZ&) = delete;
    ScopedTZ& operator=(const ScopedTZ&) = delete;

  private:
    std::optional<std::string> saved_;
};

// The C library reads the same zone files, listed transitions and closing rule alike: its
// offset at each moment is the database's own answer.
std::chrono::seconds libraryOffset(sys_seconds moment) {
    const time_t t = static_cast<time_t>(moment.time_since_epoch().count());
    tm parts{};
    localtime_r(&t, &parts);
    return std::chrono::seconds{parts.tm_gmtoff};
}

struct ZoneWindow {
    const char* zone;
    date::sys_days from, to;
};

// Zones that ended daylight saving, across their last changes, and two that keep it (one past
// the listed years): every moment and every wall time, a quarter of an hour apart, must read
// as the C library reads the zone file.
TEST(CalendarZoneTest, AgreesWithTheZoneDatabaseAcrossItsLastChanges) {
    using date::year;
    const std::vector<ZoneWindow> windows = {
        {"America/Sao_Paulo", year{2018} / 10 / 1, year{2019} / 4 / 1},
        {"America/Mexico_City", year{2022} / 3 / 1, year{2022} / 12 / 1},
        {"Asia/Tehran", year{2022} / 3 / 1, year{2022} / 11 / 1},
        {"Pacific/Apia", year{2020} / 9 / 1, year{2021} / 6 / 1},
        {"Europe/Berlin", year{2025} / 3 / 1, year{2025} / 11 / 1},
        {"America/New_York", year{2045} / 3 / 1, year{2045} / 12 / 1},
    };
    for (const ZoneWindow& w : windows) {
        SCOPED_TRACE(w.zone);
        const auto zone = CalendarZone::named(w.zone);
        ASSERT_TRUE(zone);
        const std::string tz = std::string(":") + w.zone;
        ScopedTZ scoped(tz.c_str());

        // Each wall time with the moments that show it.
        std::map<date::local_seconds, std::vector<sys_seconds>> moments;
        int mismatches = 0;
        for (sys_seconds t{w.from}; t < sys_seconds{w.to}; t += minutes{15}) {
            const std::chrono::seconds offset = libraryOffset(t);
            moments[date::local_seconds{t.time_since_epoch() + offset}].push_back(t);
            if (zone->info(t)->offset != offset && ++mismatches <= 3)
                ADD_FAILURE() << "moment " << date::format("%FT%TZ", t);
        }

        int repeated = 0, skipped = 0;
        const date::local_seconds first{w.from.time_since_epoch() + days{1}};
        const date::local_seconds last{w.to.time_since_epoch() - days{1}};
        for (auto local = first; local < last && mismatches <= 3; local += minutes{15}) {
            const auto found = moments.find(local);
            const std::vector<sys_seconds> expected =
                found == moments.end() ? std::vector<sys_seconds>{} : found->second;
            const date::local_info info = *zone->info(local);
            std::vector<sys_seconds> actual;
            if (info.result != date::local_info::nonexistent)
                actual.push_back(sys_seconds{local.time_since_epoch() - info.first.offset});
            if (info.result == date::local_info::ambiguous)
                actual.push_back(sys_seconds{local.time_since_epoch() - info.second.offset});
            if (info.result == date::local_info::nonexistent) {
                ++skipped;
                // The gap ends where the later period begins, shown at the later offset.
                const date::local_seconds gapEnd{info.second.begin.time_since_epoch() + info.second.offset};
                const date::local_seconds gapStart{info.second.begin.time_since_epoch() + info.first.offset};
                if (!(gapStart <= local && local < gapEnd) && ++mismatches <= 3)
                    ADD_FAILURE() << "gap around " << date::format("%F %T", local);
            }
            if (expected.size() == 2) ++repeated;
            if (actual != expected && ++mismatches <= 3)
                ADD_FAILURE() << "wall time " << date::format("%F %T", local) << ": " << actual.size()
                              << " moments, the database has " << expected.size();
        }
        // Every window holds a change each way.
        EXPECT_GT(repeated, 0);
        EXPECT_GT(skipped, 0);
    }
}

TEST(CalendarZoneTest, ReadsTheZoneTZNames) {
    struct Case {
        const char* tz;
        std::optional<const char*> name;
    };
    const Case cases[] = {
        {"Asia/Tokyo", "Asia/Tokyo"},
        {":America/Sao_Paulo", "America/Sao_Paulo"},
        {"/usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin"},
        {":/usr/share/zoneinfo/posix/Pacific/Apia", "Pacific/Apia"},
        {"", "UTC"},
        {"No/Such_Zone", std::nullopt},
        {":/no/such/file", std::nullopt},
        {"/etc/hostname", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto zone = CalendarZone::fromTZ(c.tz);
        ASSERT_EQ(zone.has_value(), c.name.has_value()) << c.tz;
        if (zone) {
            EXPECT_EQ(zone->name(), *c.name) << c.tz;
        }
    }

    // A rule written out rather than named: three hours behind UTC, daylight saving from the
    // last Sunday of March to the last Sunday of October.
    const auto ruled = CalendarZone::fromTZ("<-03>3<-02>,M3.5.0/-2,M10.5.0/-1");
    ASSERT_TRUE(ruled);
    EXPECT_EQ(ruled->info(sys_seconds{date::sys_days{date::year{2026} / 1 / 15}})->offset, hours{-3});
    EXPECT_EQ(ruled->info(sys_seconds{date::sys_days{date::year{2026} / 7 / 15}})->offset, hours{-2});
}

TEST(CalendarZoneTest, CurrentFollowsTZBeforeTheSystemSetting) {
    const std::string system = [] {
        ScopedTZ none(nullptr);
        return CalendarZone::current().name();
    }();
    {
        ScopedTZ tz(":Asia/Tehran");
        EXPECT_EQ(CalendarZone::current().name(), "Asia/Tehran");
    }
    {
        ScopedTZ tz("Pacific/Apia");
        EXPECT_EQ(CalendarZone::current().name(), "Pacific/Apia");
    }
    {
        // A value naming nothing leaves the system's zone.
        ScopedTZ tz("Nowhere/Atlantis");
        EXPECT_EQ(CalendarZone::current().name(), system);
    }
}

// The zone arithmetic answers for the years 0000 to 9999 and refuses everything else, the ends
// of the calendar's own range included, for every kind of zone and rule.
TEST(CalendarZoneTest, AnswersOnlyForTheCoveredYears) {
    using date::year;
    struct Case {
        const char* name;
        sys_seconds moment;
        bool covered;
    };
    const Case cases[] = {
        {"year -32767", sys_seconds{date::sys_days{year{-32767} / 1 / 1}}, false},
        {"the second before year 0", sys_seconds{date::sys_days{year{0} / 1 / 1}} - std::chrono::seconds{1},
         false},
        {"the first second of year 0", sys_seconds{date::sys_days{year{0} / 1 / 1}}, true},
        {"summer 2026", sys_seconds{date::sys_days{year{2026} / 7 / 1}}, true},
        {"the last second of 9999",
         sys_seconds{date::sys_days{year{10000} / 1 / 1}} - std::chrono::seconds{1}, true},
        {"year 10000", sys_seconds{date::sys_days{year{10000} / 1 / 1}}, false},
        {"year 32766", sys_seconds{date::sys_days{year{32766} / 6 / 1}}, false},
        {"year 32767", sys_seconds{date::sys_days{year{32767} / 6 / 1}}, false},
        {"the clock's last second", sys_seconds::max(), false},
        {"the clock's first second", sys_seconds::min(), false},
    };
    const auto rule = PosixZoneRule::parse("EST5EDT,M3.2.0,M11.1.0");
    ASSERT_TRUE(rule);
    const auto listed = CalendarZone::named("Europe/Berlin");
    const auto ruled = CalendarZone::named("America/New_York");
    const auto written = CalendarZone::fromTZ("<-03>3<-02>,M3.5.0/-2,M10.5.0/-1");
    ASSERT_TRUE(listed && ruled && written);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const date::local_seconds local{c.moment.time_since_epoch()};
        EXPECT_EQ(zoneArithmeticCovers(c.moment), c.covered);
        EXPECT_EQ(rule->info(c.moment).has_value(), c.covered);
        EXPECT_EQ(rule->info(local).has_value(), c.covered);
        for (const CalendarZone* zone : {&*listed, &*ruled, &*written}) {
            SCOPED_TRACE(zone->name());
            EXPECT_EQ(zone->info(c.moment).has_value(), c.covered);
            EXPECT_EQ(zone->toLocal(c.moment).has_value(), c.covered);
            EXPECT_EQ(zone->info(local).has_value(), c.covered);
        }
    }
}

// An offset from UTC reaches 24:59:59 at most; anything beyond is a TZ that names nothing. The
// time of a change may reach 167 hours, as zone files write it.
TEST(CalendarZoneTest, RefusesOffsetsBeyondADay) {
    struct Case {
        const char* tz;
        bool names;
        std::optional<std::chrono::seconds> januaryOffset = std::nullopt;  // east of UTC
    };
    const Case cases[] = {
        {"<+245959>-24:59:59", true,
         std::chrono::hours{24} + std::chrono::minutes{59} + std::chrono::seconds{59}},
        {"<-245959>24:59:59", true,
         -(std::chrono::hours{24} + std::chrono::minutes{59} + std::chrono::seconds{59})},
        {"AAA+24", true, std::chrono::hours{-24}},
        {"AAA25", false},
        {"AAA-25", false},
        {"AAA24:60", false},
        {"AAA24:59:60", false},
        {"AAA9000", false},
        {"AAA-9000", false},
        {"AAA99999", false},
        {"AAA5BBB-24:59:59,M3.2.0,M11.1.0", true, std::chrono::hours{-5}},
        {"AAA5BBB25,M3.2.0,M11.1.0", false},
        {"AAA5BBB,M3.2.0/167,M11.1.0/-167", true, std::chrono::hours{-5}},
        {"AAA5BBB,M3.2.0/168,M11.1.0", false},
        {"AAA5BBB,M3.2.0/2:60,M11.1.0", false},
    };
    const sys_seconds january{date::sys_days{date::year{2026} / 1 / 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        EXPECT_EQ(PosixZoneRule::parse(c.tz).has_value(), c.names);
        const auto zone = CalendarZone::fromTZ(c.tz);
        ASSERT_EQ(zone.has_value(), c.names);
        if (zone && c.januaryOffset) {
            EXPECT_EQ(zone->info(january)->offset, *c.januaryOffset);
        }
    }
    // Such a TZ leaves the system's zone, as one naming no zone does.
    const std::string system = [] {
        ScopedTZ none(nullptr);
        return CalendarZone::current().name();
    }();
    ScopedTZ tz("AAA9000");
    EXPECT_EQ(CalendarZone::current().name(), system);
}

}  // namespace
}  // namespace ordalux
