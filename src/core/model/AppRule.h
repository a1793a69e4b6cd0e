#pragma once

#include <string>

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
    static AppRule decode(const JSONReader& reader);
};

}  // namespace ordalux
