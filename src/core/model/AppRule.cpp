#include "core/model/AppRule.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

bool AppRule::operator==(const AppRule& other) const {
    return RecordEquality::text(bundleID, other.bundleID) && ignored == other.ignored &&
           restoreSize == other.restoreSize;
}

Json JSONCoding<AppRule>::encode(const AppRule& value) {
    Json object = Json::object();
    object["bundleID"] = value.bundleID;
    object["ignored"] = value.ignored;
    object["restoreSize"] = value.restoreSize;
    return object;
}

void JSONCoding<AppRule>::write(JSONWriter& writer, const AppRule& value) {
    writer.beginObject();
    writer.member("bundleID", value.bundleID);
    writer.member("ignored", value.ignored);
    writer.member("restoreSize", value.restoreSize);
    writer.endObject();
}

AppRule JSONCoding<AppRule>::decode(const JSONReader& reader) {
    reader.expectObject();
    AppRule value;
    value.bundleID = reader.required<std::string>("bundleID");
    value.ignored = reader.required<bool>("ignored");
    value.restoreSize = reader.required<bool>("restoreSize");
    return value;
}

}  // namespace ordalux
