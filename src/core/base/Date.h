#pragma once

#include <chrono>
#include <cstdint>

namespace ordalux {

// A point in time, like the wall clock's. Times written to files keep whole seconds.
using Date = std::chrono::system_clock::time_point;

inline Date dateFromUnixSeconds(std::int64_t seconds) {
    return Date{std::chrono::duration_cast<Date::duration>(std::chrono::seconds{seconds})};
}

inline std::int64_t unixSeconds(Date date) {
    return std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
}

inline double secondsBetween(Date from, Date to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace ordalux
