#include "core/automation/TriggerRecord.h"

#include <cstdio>

#include "core/base/OrdaluxJSON.h"

namespace ordalux {

const std::map<std::int64_t, std::string>& TriggerKind::dayNames() {
    static const std::map<std::int64_t, std::string> names{{1, "Sun"}, {2, "Mon"}, {3, "Tue"}, {4, "Wed"},
                                                           {5, "Thu"}, {6, "Fri"}, {7, "Sat"}};
    return names;
}

std::string TriggerKind::description() const {
    if (const CalendarVideo* calendar = asCalendarVideo())
        return "When a video meeting starts (" + std::to_string(calendar->leadMinutes) + " min before)";
    const Time& time = std::get<Time>(value);
    char clock[64];
    std::snprintf(clock, sizeof clock, "%lld:%02lld", static_cast<long long>(time.hour),
                  static_cast<long long>(time.minute));
    if (time.weekdays.empty()) return "At " + std::string(clock) + " every day";
    if (time.weekdays == std::set<std::int64_t>{2, 3, 4, 5, 6})
        return "At " + std::string(clock) + " every weekday";
    std::string days;
    for (std::int64_t day : time.weekdays) {  // a set iterates in ascending order
        auto name = dayNames().find(day);
        if (name == dayNames().end()) continue;
        if (!days.empty()) days += ", ";
        days += name->second;
    }
    return "At " + std::string(clock) + " on " + days;
}

std::string_view TriggerKind::analyticsName() const { return isTime() ? "time" : "calendar"; }

bool hasEnabledCalendarVideo(const std::vector<TriggerRecord>& records) {
    for (const TriggerRecord& record : records)
        if (record.enabled && record.kind.isCalendarVideo()) return true;
    return false;
}

Json JSONCoding<TriggerKind>::encode(const TriggerKind& value) {
    Json object = Json::object();
    if (const TriggerKind::Time* time = value.asTime()) {
        Json weekdays = Json::array();
        for (std::int64_t day : time->weekdays) weekdays.push_back(day);
        object["time"] = Json{{"hour", time->hour}, {"minute", time->minute}, {"weekdays", weekdays}};
    } else {
        object["calendarVideo"] = Json{{"leadMinutes", value.asCalendarVideo()->leadMinutes}};
    }
    return object;
}

void JSONCoding<TriggerKind>::write(JSONWriter& writer, const TriggerKind& value) {
    writer.beginObject();
    if (const TriggerKind::Time* time = value.asTime()) {
        writer.key("time");
        writer.beginObject();
        writer.member("hour", time->hour);
        writer.member("minute", time->minute);
        writer.key("weekdays");
        writer.beginArray();
        for (std::int64_t day : time->weekdays) writer.integer(day);
        writer.endArray();
        writer.endObject();
    } else {
        writer.key("calendarVideo");
        writer.beginObject();
        writer.member("leadMinutes", value.asCalendarVideo()->leadMinutes);
        writer.endObject();
    }
    writer.endObject();
}

TriggerKind JSONCoding<TriggerKind>::decode(const JSONReader& reader) {
    reader.expectObject();
    const bool hasTime = reader.json().contains("time");
    const bool hasCalendar = reader.json().contains("calendarVideo");
    if (hasTime == hasCalendar)
        reader.fail(DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    if (hasTime) {
        JSONReader payload = reader["time"];
        payload.expectObject();
        TriggerKind::Time time;
        time.hour = payload.required<std::int64_t>("hour");
        time.minute = payload.required<std::int64_t>("minute");
        JSONReader days = payload["weekdays"];
        days.expectArray();
        for (std::size_t i = 0; i < days.size(); ++i)
            time.weekdays.insert(days.element(i).as<std::int64_t>());
        return TriggerKind{std::move(time)};
    }
    JSONReader payload = reader["calendarVideo"];
    payload.expectObject();
    return TriggerKind::calendarVideo(payload.required<std::int64_t>("leadMinutes"));
}

Json JSONCoding<TriggerRecord>::encode(const TriggerRecord& value) {
    Json object = Json::object();
    object["enabled"] = value.enabled;
    object["id"] = JSONCoding<Uuid>::encode(value.id);
    object["kind"] = JSONCoding<TriggerKind>::encode(value.kind);
    object["sceneID"] = JSONCoding<Uuid>::encode(value.sceneID);
    return object;
}

void JSONCoding<TriggerRecord>::write(JSONWriter& writer, const TriggerRecord& value) {
    writer.beginObject();
    writer.member("enabled", value.enabled);
    writer.member("id", value.id);
    writer.member("kind", value.kind);
    writer.member("sceneID", value.sceneID);
    writer.endObject();
}

TriggerRecord JSONCoding<TriggerRecord>::decode(const JSONReader& reader) {
    reader.expectObject();
    TriggerRecord record;
    record.enabled = reader.required<bool>("enabled");
    record.id = reader.required<Uuid>("id");
    record.kind = reader.required<TriggerKind>("kind");
    record.sceneID = reader.required<Uuid>("sceneID");
    return record;
}

}  // namespace ordalux
