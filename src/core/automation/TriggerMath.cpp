#include "core/automation/TriggerMath.h"

#include <algorithm>

#include "core/automation/CalendarZone.h"

namespace ordalux::TriggerMath {

namespace {

// The moment a local wall-clock time names: the first occurrence of a repeated time, the end
// of the gap for a time that does not exist.
date::sys_seconds resolve(date::local_seconds local, const CalendarZone& calendar) {
    const date::local_info info = calendar.info(local);
    if (info.result == date::local_info::nonexistent) return info.second.begin;
    return date::sys_seconds{local.time_since_epoch() - info.first.offset};
}

date::local_days localDay(date::sys_seconds moment, const CalendarZone& calendar) {
    return std::chrono::floor<date::days>(calendar.toLocal(moment));
}

}  // namespace

int weekdayNumber(date::local_days day) { return static_cast<int>(date::weekday{day}.c_encoding()) + 1; }

std::optional<Date> nextFire(Date after, std::int64_t hour, std::int64_t minute,
                             const std::set<std::int64_t>& weekdays, const CalendarZone& calendar) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    if (!weekdays.empty() &&
        std::none_of(weekdays.begin(), weekdays.end(), [](std::int64_t d) { return d >= 1 && d <= 7; }))
        return std::nullopt;
    const auto timeOfDay = std::chrono::hours{hour} + std::chrono::minutes{minute};
    const auto at = [&](date::local_days day) { return resolve(day + timeOfDay, calendar); };
    const auto later = [&](date::sys_seconds moment) {
        return std::chrono::time_point_cast<Date::duration>(moment) > after;
    };

    // The next moment with that wall-clock time, strictly after `after`.
    date::local_days day =
        localDay(std::chrono::floor<std::chrono::seconds>(after), calendar) - date::days{1};
    date::sys_seconds candidate = at(day);
    for (int guard = 0; !later(candidate); ++guard) {
        if (guard > 4) return std::nullopt;
        day += date::days{1};
        candidate = at(day);
    }
    if (weekdays.empty()) return std::chrono::time_point_cast<Date::duration>(candidate);

    // Step a calendar day at a time from the candidate's own day until the weekday matches.
    for (int guard = 0; guard < 14; ++guard) {
        const date::local_days candidateDay = localDay(candidate, calendar);
        if (weekdays.count(weekdayNumber(candidateDay)) != 0)
            return std::chrono::time_point_cast<Date::duration>(candidate);
        candidate = at(candidateDay + date::days{1});
    }
    return std::nullopt;
}

}  // namespace ordalux::TriggerMath
