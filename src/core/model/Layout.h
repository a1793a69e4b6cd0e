#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/base/JSONCoding.h"
#include "core/model/DisplayInfo.h"
#include "core/model/WindowRecord.h"

namespace ordalux {

// One arrangement of windows on one desk.
struct Layout {
    std::string configID;    // the desk configuration ID
    std::string name;        // the desk's user-visible name ("Desk setup" until the user names it)
    std::string layoutName;  // "Default", "Undo", "Stash", "Pre-<scene>", or a preset's or scene's name
    Date savedAt{};
    std::vector<DisplayInfo> displays;
    std::vector<WindowRecord> windows;  // in the order captured (front to back for snapshots)

    bool operator==(const Layout& other) const;
};

// The whole content of layouts.json.
struct LayoutFile {
    // Read with the file and written back unchanged; nothing reads or changes it.
    std::map<std::string, std::string> activeLayouts;
    std::vector<Layout> layouts;  // at most one per configID

    bool operator==(const LayoutFile& other) const;
};

template <>
struct JSONCoding<Layout> {
    static Json encode(const Layout& value);
    static void write(JSONWriter& writer, const Layout& value);
    static Layout decode(const JSONReader& reader);
};

template <>
struct JSONCoding<LayoutFile> {
    static Json encode(const LayoutFile& value);
    static void write(JSONWriter& writer, const LayoutFile& value);
    // Reads a well-formed file straight from its text, without a tree: false for any text
    // that is not plainly one (a fault, a duplicate key, a number the tree reads otherwise),
    // which decode then reads or names the fault of.
    static bool read(std::string_view bytes, LayoutFile& value);
    static LayoutFile decode(const JSONReader& reader);
};

}  // namespace ordalux
