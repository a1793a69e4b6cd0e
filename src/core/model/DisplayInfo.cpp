#include "core/model/DisplayInfo.h"

#include "core/base/FrameCodec.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

using Frame = std::vector<std::vector<double>>;

bool DisplayInfo::operator==(const DisplayInfo& other) const {
    return RecordEquality::text(uuid, other.uuid) && RecordEquality::text(edidUUID, other.edidUUID) &&
           RecordEquality::text(name, other.name) && isBuiltin == other.isBuiltin && frame == other.frame &&
           visibleFrame == other.visibleFrame;
}

Json JSONCoding<DisplayInfo>::encode(const DisplayInfo& value) {
    Json object = Json::object();
    object["uuid"] = value.uuid;
    object["edidUUID"] = value.edidUUID;
    object["name"] = value.name;
    object["isBuiltin"] = value.isBuiltin;
    object["frame"] = JSONCoding<Frame>::encode(FrameCodec::encode(value.frame));
    object["visibleFrame"] = JSONCoding<Frame>::encode(FrameCodec::encode(value.visibleFrame));
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<DisplayInfo>::write(JSONWriter& writer, const DisplayInfo& value) {
    writer.beginObject();
    writer.member("edidUUID", value.edidUUID);
    writer.key("frame");
    FrameCodec::write(writer, value.frame);
    writer.member("isBuiltin", value.isBuiltin);
    writer.member("name", value.name);
    writer.member("uuid", value.uuid);
    writer.key("visibleFrame");
    FrameCodec::write(writer, value.visibleFrame);
    writer.endObject();
}

DisplayInfo JSONCoding<DisplayInfo>::decode(const JSONReader& reader) {
    reader.expectObject();
    DisplayInfo value;
    value.uuid = reader.required<std::string>("uuid");
    value.edidUUID = reader.required<std::string>("edidUUID");
    value.name = reader.required<std::string>("name");
    value.isBuiltin = reader.required<bool>("isBuiltin");
    value.frame = FrameCodec::decode(reader.required<Frame>("frame"));
    value.visibleFrame = FrameCodec::decode(reader.required<Frame>("visibleFrame"));
    return value;
}

}  // namespace ordalux
