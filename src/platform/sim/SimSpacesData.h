#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/spaces/PropertyList.h"

namespace ordalux {

// Builds the system's Spaces data for simulated displays, in the shapes the window server
// and the Spaces preferences use.
struct SimSpace {
    std::string uuid;
    std::int64_t id = 0;  // written as both "ManagedSpaceID" and "id64"
};

struct SimDisplaySpaces {
    std::optional<std::string> displayIdentifier;  // a display UUID or "Main"; nothing leaves the key out
    std::vector<SimSpace> spaces;
    std::optional<std::size_t> current;  // position in `spaces` of the Space shown
};

namespace SimSpacesData {

PropertyList::Dictionary space(const SimSpace& space);
PropertyList::Dictionary monitor(const SimDisplaySpaces& display);
// What the private copy function returns: a list of monitor dictionaries.
PropertyList monitors(const std::vector<SimDisplaySpaces>& displays);
// The "SpacesDisplayConfiguration" value of the Spaces preferences.
PropertyList configuration(const std::vector<SimDisplaySpaces>& displays);

}  // namespace SimSpacesData

}  // namespace ordalux
