#include "core/model/RecordEquality.h"

#include <algorithm>
#include <utility>

#include "core/base/Text.h"

namespace ordalux::RecordEquality {

bool text(const std::string& a, const std::string& b) { return a == b || Text::canonicallyEqual(a, b); }

bool text(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || text(*a, *b);
}

bool texts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::string& x, const std::string& y) { return text(x, y); });
}

bool textMaps(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    // Keys may be spelled in different normal forms, so compare the normalised pairs as multisets.
    auto normalised = [](const std::map<std::string, std::string>& map) {
        std::vector<std::pair<std::string, std::string>> pairs;
        pairs.reserve(map.size());
        for (const auto& [key, value] : map) pairs.emplace_back(Text::nfc(key), Text::nfc(value));
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    return normalised(a) == normalised(b);
}

}  // namespace ordalux::RecordEquality
