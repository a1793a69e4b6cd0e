#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include <date/date.h>

#include "core/base/Date.h"

namespace ordalux {
class CalendarZone;
}  // namespace ordalux

namespace ordalux::TriggerMath {

// The first moment strictly after `after` whose local time in the zone is hour:minute:00 and
// whose weekday (1 = Sunday ... 7 = Saturday) is in `weekdays` (any day when empty). A time
// that falls into a daylight-saving gap is replaced by the first moment after the gap; a time
// that occurs twice is taken at its first occurrence. Days are stepped on the calendar, so 23-
// and 25-hour days count as one day. Nothing for an hour or minute outside the clock, a
// weekday set none of whose numbers is a weekday, or a moment (`after` or the answer) outside
// the years 0000-9999 that the zone arithmetic covers.
std::optional<Date> nextFire(Date after, std::int64_t hour, std::int64_t minute,
                             const std::set<std::int64_t>& weekdays, const CalendarZone& calendar);

// 1 = Sunday ... 7 = Saturday.
int weekdayNumber(date::local_days day);

}  // namespace ordalux::TriggerMath
