#include "core/base/FrameCodec.h"

#include "core/base/OrdaluxJSON.h"

namespace ordalux::FrameCodec {

std::vector<std::vector<double>> encode(const Rect& rect) {
    return {{rect.origin.x, rect.origin.y}, {rect.size.width, rect.size.height}};
}

void write(JSONWriter& writer, const Rect& rect) {
    writer.beginArray();
    writer.beginArray();
    writer.number(rect.origin.x);
    writer.number(rect.origin.y);
    writer.endArray();
    writer.beginArray();
    writer.number(rect.size.width);
    writer.number(rect.size.height);
    writer.endArray();
    writer.endArray();
}

Rect decode(const std::vector<std::vector<double>>& arrays) {
    if (arrays.size() != 2 || arrays[0].size() != 2 || arrays[1].size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", "frame must be [[x,y],[w,h]]");
    return Rect::make(arrays[0][0], arrays[0][1], arrays[1][0], arrays[1][1]);
}

}  // namespace ordalux::FrameCodec
