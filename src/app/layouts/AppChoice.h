#pragma once

#include <string>
#include <vector>

namespace ordalux {

// An application offered to the user: its id and the name shown for it.
struct AppChoice {
    std::string bundleID;
    std::string name;

    bool operator==(const AppChoice&) const = default;
};

// Sorts by name as a person reads it, ignoring letter case; stable, so names that compare
// equal keep their order.
void sortByName(std::vector<AppChoice>& choices);

// Whether `a`'s name goes before `b`'s in that order.
bool namesAscending(const std::string& a, const std::string& b);

}  // namespace ordalux
