#include "app/layouts/AppChoice.h"

#include <algorithm>

#include "core/base/Text.h"
#include "platform/InstalledApplications.h"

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

std::vector<AppChoice> chooserChoices(const std::vector<InstalledApplication>& installed,
                                      const std::string& ownID) {
    std::vector<AppChoice> choices;
    for (const auto& app : installed) {
        if (app.id.empty() || app.id == ownID) continue;
        choices.push_back({app.id, app.name.empty() ? app.id : app.name});
    }
    sortByName(choices);
    return choices;
}

bool chooserKeeps(const AppChoice& choice, const std::string& filter) {
    const std::string name = Text::folded(choice.name), id = Text::folded(choice.bundleID);
    const std::string wanted = Text::folded(filter);
    std::size_t at = 0;
    while (at < wanted.size()) {
        const std::size_t start = wanted.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(wanted.find_first_of(" \t", start), wanted.size());
        const std::string word = wanted.substr(start, end - start);
        if (name.find(word) == std::string::npos && id.find(word) == std::string::npos) return false;
        at = end;
    }
    return true;
}

}  // namespace ordalux
