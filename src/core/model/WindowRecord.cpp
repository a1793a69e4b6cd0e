#include "core/model/WindowRecord.h"

#include "core/base/FrameCodec.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

using Frame = std::vector<std::vector<double>>;

bool WindowRecord::operator==(const WindowRecord& other) const {
    return RecordEquality::text(appName, other.appName) && RecordEquality::text(bundleID, other.bundleID) &&
           RecordEquality::text(title, other.title) && RecordEquality::text(displayUUID, other.displayUUID) &&
           frame == other.frame && zOrder == other.zOrder && unitCell == other.unitCell &&
           cellDisplayIndex == other.cellDisplayIndex;
}

Json JSONCoding<WindowRecord>::encode(const WindowRecord& value) {
    Json object = Json::object();
    object["appName"] = value.appName;
    object["bundleID"] = value.bundleID;
    object["title"] = value.title;
    object["displayUUID"] = value.displayUUID;
    object["frame"] = JSONCoding<Frame>::encode(FrameCodec::encode(value.frame));
    object["zOrder"] = value.zOrder;
    if (value.unitCell) object["unitCell"] = JSONCoding<Frame>::encode(FrameCodec::encode(*value.unitCell));
    if (value.cellDisplayIndex) object["cellDisplayIndex"] = *value.cellDisplayIndex;
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<WindowRecord>::write(JSONWriter& writer, const WindowRecord& value) {
    writer.beginObject();
    writer.member("appName", value.appName);
    writer.member("bundleID", value.bundleID);
    if (value.cellDisplayIndex) writer.member("cellDisplayIndex", *value.cellDisplayIndex);
    writer.member("displayUUID", value.displayUUID);
    writer.key("frame");
    FrameCodec::write(writer, value.frame);
    writer.member("title", value.title);
    if (value.unitCell) {
        writer.key("unitCell");
        FrameCodec::write(writer, *value.unitCell);
    }
    writer.member("zOrder", value.zOrder);
    writer.endObject();
}

WindowRecord JSONCoding<WindowRecord>::decode(const JSONReader& reader) {
    reader.expectObject();
    WindowRecord value;
    value.appName = reader.required<std::string>("appName");
    value.bundleID = reader.required<std::string>("bundleID");
    value.title = reader.required<std::string>("title");
    value.displayUUID = reader.required<std::string>("displayUUID");
    value.frame = FrameCodec::decode(reader.required<Frame>("frame"));
    value.zOrder = reader.required<std::int64_t>("zOrder");
    if (auto cell = reader.optional<Frame>("unitCell")) value.unitCell = FrameCodec::decode(*cell);
    value.cellDisplayIndex = reader.optional<std::int64_t>("cellDisplayIndex");
    return value;
}

}  // namespace ordalux
