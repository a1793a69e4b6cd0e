#include "core/automation/TriggerRecord.h"

#include <cstdio>

#include "core/base/JSONSaxReader.h"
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

namespace {

class TriggersSaxReader final : public JSONSaxReader {
  public:
    explicit TriggersSaxReader(std::vector<TriggerRecord>& records) : records_(records) {}

  private:
    enum : Context {
        recordsContext = firstContext,
        recordContext,
        kindContext,
        timeContext,
        calendarContext,
        weekdaysContext
    };
    enum : Field {
        enabledField = 1,
        idField,
        kindField,
        sceneIDField,
        timeField,
        calendarVideoField,
        hourField,
        minuteField,
        weekdaysField,
        leadMinutesField
    };

    TriggerRecord& record() { return records_.back(); }

    Context rootContext() const override { return recordsContext; }
    bool rootIsArray() const override { return true; }
    Field fieldNamed(Context context, std::string_view key) const override {
        static const FieldNames record{
            {"enabled", enabledField}, {"id", idField}, {"kind", kindField}, {"sceneID", sceneIDField}};
        static const FieldNames kind{{"time", timeField}, {"calendarVideo", calendarVideoField}};
        static const FieldNames time{
            {"hour", hourField}, {"minute", minuteField}, {"weekdays", weekdaysField}};
        static const FieldNames calendar{{"leadMinutes", leadMinutesField}};
        switch (context) {
            case recordContext:
                return lookUp(record, key);
            case kindContext:
                return lookUp(kind, key);
            case timeContext:
                return lookUp(time, key);
            case calendarContext:
                return lookUp(calendar, key);
            default:
                return unknownField;
        }
    }
    std::uint64_t requiredFields(Context context) const override {
        switch (context) {
            case recordContext:
                return bit(enabledField) | bit(idField) | bit(kindField) | bit(sceneIDField);
            case timeContext:
                return bit(hourField) | bit(minuteField) | bit(weekdaysField);
            case calendarContext:
                return bit(leadMinutesField);
            default:
                return 0;
        }
    }
    // A kind names exactly one case.
    bool endsWell(Context context, std::uint64_t seen) const override {
        return context != kindContext ||
               (seen & (bit(timeField) | bit(calendarVideoField))) == bit(timeField) ||
               (seen & (bit(timeField) | bit(calendarVideoField))) == bit(calendarVideoField);
    }
    bool text(std::string& value) override {
        if (top() != recordContext || (field() != idField && field() != sceneIDField)) return false;
        const auto id = Uuid::fromString(value);
        if (id) (field() == idField ? record().id : record().sceneID) = *id;
        return id.has_value();
    }
    bool flag(bool value) override {
        if (top() != recordContext || field() != enabledField) return false;
        record().enabled = value;
        return true;
    }
    bool integer(std::int64_t value) override {
        switch (top()) {
            case timeContext:
                if (field() == hourField) {
                    std::get<TimeTrigger>(record().kind.value).hour = value;
                    return true;
                }
                if (field() != minuteField) return false;
                std::get<TimeTrigger>(record().kind.value).minute = value;
                return true;
            case calendarContext:
                if (field() != leadMinutesField) return false;
                std::get<CalendarVideoTrigger>(record().kind.value).leadMinutes = value;
                return true;
            case weekdaysContext:
                std::get<TimeTrigger>(record().kind.value).weekdays.insert(value);
                return true;
            default:
                return false;
        }
    }
    bool object() override {
        switch (top()) {
            case recordsContext:
                records_.emplace_back();
                return push(recordContext);
            case recordContext:
                return field() == kindField && push(kindContext);
            case kindContext:
                if (field() == timeField) {
                    record().kind.value = TimeTrigger{};
                    return push(timeContext);
                }
                if (field() != calendarVideoField) return false;
                record().kind.value = CalendarVideoTrigger{};
                return push(calendarContext);
            default:
                return false;
        }
    }
    bool array() override {
        return top() == timeContext && field() == weekdaysField && push(weekdaysContext);
    }

    std::vector<TriggerRecord>& records_;
};

}  // namespace

bool JSONCoding<TriggerRecord>::readArray(std::string_view bytes, std::vector<TriggerRecord>& records) {
    TriggersSaxReader reader(records);
    return reader.parse(bytes);
}

}  // namespace ordalux
