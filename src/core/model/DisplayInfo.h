#pragma once

#include <string>

#include "core/base/Geometry.h"
#include "core/base/JSONCoding.h"

namespace ordalux {

// One connected display, as the display watcher reads it.
struct DisplayInfo {
    std::string uuid;      // the platform's own UUID text for the display; windows refer to it
    std::string edidUUID;  // hardware identity (vendor, model, serial); input of the desk's config ID
    std::string name;      // user-visible name
    bool isBuiltin = false;
    Rect frame;         // whole area, global top-left coordinates in points
    Rect visibleFrame;  // without the menu bar and the Dock

    // Texts compare by canonical equivalence, rectangles exactly.
    bool operator==(const DisplayInfo& other) const;
};

template <>
struct JSONCoding<DisplayInfo> {
    static Json encode(const DisplayInfo& value);
    static void write(JSONWriter& writer, const DisplayInfo& value);
    static DisplayInfo decode(const JSONReader& reader);
};

}  // namespace ordalux
