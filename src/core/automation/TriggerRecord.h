#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/JSONCoding.h"
#include "core/base/Uuid.h"

namespace ordalux {

// The payload of a time trigger. Numbers are kept as read from the file; only a hand-edited
// file can hold values outside their limits.
struct TimeTrigger {
    std::int64_t hour = 0;    // 0 to 23
    std::int64_t minute = 0;  // 0 to 59
    // 1 = Sunday ... 7 = Saturday; empty means every day.
    std::set<std::int64_t> weekdays;
    bool operator==(const TimeTrigger&) const = default;
};

// The payload of a meeting trigger.
struct CalendarVideoTrigger {
    std::int64_t leadMinutes = 0;
    bool operator==(const CalendarVideoTrigger&) const = default;
};

// When a trigger fires: at a local wall-clock time on chosen weekdays, or a few minutes
// before a calendar meeting with a video link.
struct TriggerKind {
    using Time = TimeTrigger;
    using CalendarVideo = CalendarVideoTrigger;

    std::variant<Time, CalendarVideo> value;

    static TriggerKind time(std::int64_t hour, std::int64_t minute, std::set<std::int64_t> weekdays = {}) {
        return TriggerKind{Time{hour, minute, std::move(weekdays)}};
    }
    static TriggerKind calendarVideo(std::int64_t leadMinutes) {
        return TriggerKind{CalendarVideo{leadMinutes}};
    }

    bool isTime() const { return std::holds_alternative<Time>(value); }
    bool isCalendarVideo() const { return std::holds_alternative<CalendarVideo>(value); }
    const Time* asTime() const { return std::get_if<Time>(&value); }
    const CalendarVideo* asCalendarVideo() const { return std::get_if<CalendarVideo>(&value); }

    bool operator==(const TriggerKind&) const = default;

    // The sentence shown in the trigger rows and written in the scheduler's log line, for
    // example "At 9:05 every weekday" or "When a video meeting starts (5 min before)".
    std::string description() const;
    // "time" or "calendar", for analytics.
    std::string_view analyticsName() const;

    // Weekday number to its short name, 1 "Sun" ... 7 "Sat".
    static const std::map<std::int64_t, std::string>& dayNames();
};

// A trigger: applies one saved scene. A disabled one is listed but never scheduled or fired.
struct TriggerRecord {
    Uuid id;
    Uuid sceneID;  // not checked against the scenes
    TriggerKind kind;
    bool enabled = true;

    bool operator==(const TriggerRecord&) const = default;
};

// True when at least one record is enabled and of the calendar kind.
bool hasEnabledCalendarVideo(const std::vector<TriggerRecord>& records);

// The kind object holds exactly one key, the case name, whose value is the payload; keys the
// format does not name are ignored at every level.
template <>
struct JSONCoding<TriggerKind> {
    static Json encode(const TriggerKind& value);
    static void write(JSONWriter& writer, const TriggerKind& value);
    static TriggerKind decode(const JSONReader& reader);
};
template <>
struct JSONCoding<TriggerRecord> {
    static Json encode(const TriggerRecord& value);
    static void write(JSONWriter& writer, const TriggerRecord& value);
    // A whole triggers.json read straight into the records, as JSONCoding<LayoutFile>::read:
    // false for any text that is not plainly well-formed, which the tree then reads or names.
    static bool readArray(std::string_view bytes, std::vector<TriggerRecord>& records);
    static TriggerRecord decode(const JSONReader& reader);
};

}  // namespace ordalux
