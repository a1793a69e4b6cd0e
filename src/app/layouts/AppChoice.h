#pragma once

#include <string>
#include <vector>

namespace ordalux {

struct InstalledApplication;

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

// What the application chooser lists: every installed application but this program, by name
// (an entry without a name shows its id).
std::vector<AppChoice> chooserChoices(const std::vector<InstalledApplication>& installed,
                                      const std::string& ownID);

// Whether the chooser's filter keeps a choice: every typed word is found in its name or id,
// ignoring letter case and diacritics; an empty filter keeps everything.
bool chooserKeeps(const AppChoice& choice, const std::string& filter);

}  // namespace ordalux
