#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/JSONCoding.h"

namespace ordalux {

// What the window engine does with one application.
struct AppRule {
    std::string bundleID;
    bool ignored = false;      // never move this application's windows
    bool restoreSize = false;  // always restore its window size too

    bool operator==(const AppRule& other) const;
};

template <>
struct JSONCoding<AppRule> {
    static Json encode(const AppRule& value);
    static void write(JSONWriter& writer, const AppRule& value);
    // A whole rules.json read straight into the rules, as JSONCoding<LayoutFile>::read: false
    // for any text that is not plainly well-formed, which the tree then reads or names.
    static bool readArray(std::string_view bytes, std::vector<AppRule>& rules);
    static AppRule decode(const JSONReader& reader);
};

}  // namespace ordalux
