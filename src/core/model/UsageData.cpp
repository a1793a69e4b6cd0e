#include "core/model/UsageData.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

bool UsageData::operator==(const UsageData& other) const {
    return RecordEquality::texts(deskIDs, other.deskIDs) && firstRecordedAt == other.firstRecordedAt &&
           restores == other.restores && sceneSwitches == other.sceneSwitches &&
           stashUses == other.stashUses && undoUses == other.undoUses &&
           windowsPutBack == other.windowsPutBack;
}

Json JSONCoding<UsageData>::encode(const UsageData& value) {
    Json object = Json::object();
    object["deskIDs"] = JSONCoding<std::vector<std::string>>::encode(value.deskIDs);
    object["firstRecordedAt"] = JSONCoding<Date>::encode(value.firstRecordedAt);
    object["restores"] = value.restores;
    object["sceneSwitches"] = value.sceneSwitches;
    object["stashUses"] = value.stashUses;
    object["undoUses"] = value.undoUses;
    object["windowsPutBack"] = value.windowsPutBack;
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<UsageData>::write(JSONWriter& writer, const UsageData& value) {
    writer.beginObject();
    writer.member("deskIDs", value.deskIDs);
    writer.member("firstRecordedAt", value.firstRecordedAt);
    writer.member("restores", value.restores);
    writer.member("sceneSwitches", value.sceneSwitches);
    writer.member("stashUses", value.stashUses);
    writer.member("undoUses", value.undoUses);
    writer.member("windowsPutBack", value.windowsPutBack);
    writer.endObject();
}

UsageData JSONCoding<UsageData>::decode(const JSONReader& reader) {
    reader.expectObject();
    UsageData value;
    value.deskIDs = reader.required<std::vector<std::string>>("deskIDs");
    value.firstRecordedAt = reader.required<Date>("firstRecordedAt");
    value.restores = reader.required<std::int64_t>("restores");
    value.sceneSwitches = reader.required<std::int64_t>("sceneSwitches");
    value.stashUses = reader.required<std::int64_t>("stashUses");
    value.undoUses = reader.required<std::int64_t>("undoUses");
    value.windowsPutBack = reader.required<std::int64_t>("windowsPutBack");
    return value;
}

}  // namespace ordalux
