#include "core/model/ActiveDay.h"

#include <date/tz.h>
#include <cstdio>

namespace ordalux {

std::string ActiveDay::key(Date date, const date::time_zone& zone) {
    const auto local = zone.to_local(date);
    const date::year_month_day day{date::floor<date::days>(local)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace ordalux
