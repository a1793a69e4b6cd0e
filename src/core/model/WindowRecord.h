#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/Geometry.h"
#include "core/base/JSONCoding.h"

namespace ordalux {

// One saved window of one application.
struct WindowRecord {
    std::string appName;      // the application's user-visible name
    std::string bundleID;     // the key by which windows are grouped and matched
    std::string title;        // the window's title when it was saved
    std::string displayUUID;  // `uuid` of the DisplayInfo the window was on
    Rect frame;
    std::int64_t zOrder = 0;  // stacking position among the saved windows, 0 for the frontmost
    // For a window stamped from a preset: its cell in fractions (0 to 1) of the display's visible
    // frame, and the position of that display in the stamped desk's display list.
    std::optional<Rect> unitCell = std::nullopt;
    std::optional<std::int64_t> cellDisplayIndex = std::nullopt;

    // Texts compare by canonical equivalence, rectangles exactly; absent differs from present.
    bool operator==(const WindowRecord& other) const;
};

template <>
struct JSONCoding<WindowRecord> {
    static Json encode(const WindowRecord& value);
    static void write(JSONWriter& writer, const WindowRecord& value);
    static WindowRecord decode(const JSONReader& reader);
};

}  // namespace ordalux
