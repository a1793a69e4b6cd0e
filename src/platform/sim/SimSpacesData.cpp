#include "platform/sim/SimSpacesData.h"

namespace ordalux::SimSpacesData {

PropertyList::Dictionary space(const SimSpace& s) {
    return {{"uuid", s.uuid}, {"ManagedSpaceID", s.id}, {"id64", s.id}, {"type", 0}};
}

PropertyList::Dictionary monitor(const SimDisplaySpaces& display) {
    PropertyList::Dictionary result;
    if (display.displayIdentifier) result.set("Display Identifier", *display.displayIdentifier);
    PropertyList::Array spaces;
    for (const SimSpace& s : display.spaces) spaces.emplace_back(space(s));
    if (display.current && *display.current < display.spaces.size()) {
        result.set("Current Space", space(display.spaces[*display.current]));
    }
    result.set("Spaces", std::move(spaces));
    return result;
}

PropertyList monitors(const std::vector<SimDisplaySpaces>& displays) {
    PropertyList::Array list;
    for (const SimDisplaySpaces& display : displays) list.emplace_back(monitor(display));
    return list;
}

PropertyList configuration(const std::vector<SimDisplaySpaces>& displays) {
    return PropertyList::Dictionary{
        {"Management Data", PropertyList::Dictionary{{"Monitors", monitors(displays)}}}};
}

}  // namespace ordalux::SimSpacesData
