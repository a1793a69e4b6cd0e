#include "core/automation/TriggerMath.h"

#include <algorithm>

#include "core/automation/CalendarZone.h"

namespace ordalux::TriggerMath {

namespace {

// The moment a local wall-clock time names: the first occurrence of a repeated time, the end
// of the gap for a time that does not exist. Nothing outside the years the zone covers.
std::optional<date::sys_seconds> resolve(date::local_seconds local, const CalendarZone& calendar) {
    const auto info = calendar.info(local);
    if (!info) return std::nullopt;
    if (info->result == date::local_info::nonexistent) return info->second.begin;
    return date::sys_seconds{local.time_since_epoch() - info->first.offset};
}

std::optional<date::local_days> localDay(date::sys_seconds moment, const CalendarZone& calendar) {
    const auto local = calendar.toLocal(moment);
    if (!local) return std::nullopt;
    return std::chrono::floor<date::days>(*local);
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
    const auto asDate = [](date::sys_seconds moment) {
        return std::chrono::time_point_cast<Date::duration>(moment);
    };
    const auto later = [&](date::sys_seconds moment) { return asDate(moment) > after; };

    // The next moment with that wall-clock time, strictly after `after`.
    const auto afterDay = localDay(std::chrono::floor<std::chrono::seconds>(after), calendar);
    if (!afterDay) return std::nullopt;
    date::local_days day = *afterDay - date::days{1};
    auto candidate = at(day);
    for (int guard = 0; !candidate || !later(*candidate); ++guard) {
        if (guard > 4) return std::nullopt;
        day += date::days{1};
        candidate = at(day);
    }
    if (weekdays.empty()) return asDate(*candidate);

    // Step a calendar day at a time from the candidate's own day until the weekday matches.
    for (int guard = 0; guard < 14 && candidate; ++guard) {
        const auto candidateDay = localDay(*candidate, calendar);
        if (!candidateDay) return std::nullopt;
        if (weekdays.count(weekdayNumber(*candidateDay)) != 0) return asDate(*candidate);
        candidate = at(*candidateDay + date::days{1});
    }
    return std::nullopt;
}

}  // namespace ordalux::TriggerMath
