#pragma once

#include <string>

#include "core/base/Date.h"

// The zone library's header is large; only pointers to its zones pass through here.
namespace date {
class time_zone;
}  // namespace date

namespace ordalux {

// The key of one calendar day, for the once-a-day analytics event.
namespace ActiveDay {

// "%04d-%02d-%02d" of the date's year, month and day in the given time zone, e.g. "2025-03-07".
std::string key(Date date, const date::time_zone& zone);

}  // namespace ActiveDay
}  // namespace ordalux
