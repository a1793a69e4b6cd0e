#pragma once

#include <chrono>
#include <cstdint>

namespace ordalux {

// A point in time, like the wall clock's, counted in microseconds since 1970. That keeps the
// clocks' fractions of a second and still reaches every four-digit year a file can hold (a
// nanosecond count would end in 1677 and 2262). Times written to files keep whole seconds.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

inline Date dateFromUnixSeconds(std::int64_t seconds) {
    return Date{std::chrono::duration_cast<Date::duration>(std::chrono::seconds{seconds})};
}

inline std::int64_t unixSeconds(Date date) {
    return std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
}

inline double secondsBetween(Date from, Date to) { return std::chrono::duration<double>(to - from).count(); }

// The system's wall clock now.
inline Date currentDate() { return std::chrono::floor<Date::duration>(std::chrono::system_clock::now()); }

}  // namespace ordalux
