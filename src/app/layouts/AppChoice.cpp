#include "app/layouts/AppChoice.h"

#include <algorithm>

#include "core/base/Text.h"

namespace ordalux {

bool namesAscending(const std::string& a, const std::string& b) {
    return Text::localizedCompare(Text::lowercased(a), Text::lowercased(b)) < 0;
}

void sortByName(std::vector<AppChoice>& choices) {
    // Each name is lower-cased once, not once per comparison.
    std::vector<std::pair<std::string, AppChoice>> keyed;
    keyed.reserve(choices.size());
    for (auto& c : choices) keyed.emplace_back(Text::lowercased(c.name), std::move(c));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return Text::localizedCompare(a.first, b.first) < 0;
    });
    choices.clear();
    for (auto& [key, c] : keyed) choices.push_back(std::move(c));
}

}  // namespace ordalux
