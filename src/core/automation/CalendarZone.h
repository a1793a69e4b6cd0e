#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <date/tz.h>

namespace ordalux {

// The zone arithmetic answers for the years 0000 to 9999, those a date in the data files can
// hold, in UTC for moments and on the wall clock for wall times. Outside them every answer is
// nothing: the calendar types it rests on wrap at the years -32767 and 32767.
bool zoneArithmeticCovers(date::sys_seconds moment);
bool zoneArithmeticCovers(date::local_seconds local);

// The ongoing daylight-saving rule of a zone, as the POSIX TZ text at the end of its zone file
// gives it (for example "EST5EDT,M3.2.0,M11.1.0"). Offsets are east of UTC.
class PosixZoneRule {
  public:
    // Nothing for text this reader does not understand, and for an offset from UTC beyond
    // 24:59:59 (the most POSIX allows).
    static std::optional<PosixZoneRule> parse(std::string_view text);

    // Nothing outside the years the zone arithmetic covers.
    std::optional<date::sys_info> info(date::sys_seconds moment) const;
    std::optional<date::local_info> info(date::local_seconds local) const;

  private:
    struct RuleDate {
        enum class Form { julianNoLeap, zeroBased, monthWeekDay } form = Form::monthWeekDay;
        int month = 0, week = 0, weekday = 0, day = 0;
        std::chrono::seconds time{7200};  // local time of the change, 02:00 unless given
        date::local_seconds in(date::year year) const;
    };
    struct Change {
        date::sys_seconds at;
        bool toDaylight;
    };
    date::sys_info infoFor(bool daylight, date::sys_seconds begin, date::sys_seconds end) const;

    std::string standardName_, daylightName_;
    std::chrono::seconds standardOffset_{0}, daylightOffset_{0};
    bool hasDaylight_ = false;
    RuleDate start_, end_;
};

// The user's calendar: a time zone of the system's zone database. Some builds of the zone
// library read only the transitions listed in the zone files, which end in 2037; past the last
// listed transition the zone's ongoing rule from the file's footer takes over.
class CalendarZone {
  public:
    // The zone by its name ("Europe/Berlin"); nothing when the database does not know it.
    static std::optional<CalendarZone> named(std::string_view name);
    // The zone a value of the TZ variable names: a zone of the database (":Europe/Berlin" too),
    // a zone file by its path, or a rule written out; nothing for anything else. Empty is UTC.
    static std::optional<CalendarZone> fromTZ(std::string_view value);
    // The user's current zone: TZ when it names one, else the system's (/etc/localtime), UTC
    // when neither can be found.
    static CalendarZone current();

    const std::string& name() const { return name_; }
    // Nothing outside the years the zone arithmetic covers.
    std::optional<date::sys_info> info(date::sys_seconds moment) const;
    std::optional<date::local_info> info(date::local_seconds local) const;

    // The rule read from the zone file's footer, when there is one.
    const PosixZoneRule* ongoingRule() const { return ongoing_.get(); }

    // The wall-clock reading of a moment; nothing outside the years covered.
    std::optional<date::local_seconds> toLocal(date::sys_seconds moment) const;

  private:
    CalendarZone(const date::time_zone* zone, std::shared_ptr<const PosixZoneRule> rule);
    std::optional<date::local_info> fromPeriods(date::local_seconds local) const;

    const date::time_zone* zone_;
    std::shared_ptr<const PosixZoneRule> ongoing_;
    std::string name_;
};

}  // namespace ordalux
