#pragma once

#include <string>

namespace ordalux::BuildSettings {

// Set when the program is built (CMake cache variables); empty unless a distributor sets them.
std::string analyticsEndpoint();
std::string analyticsToken();  // a secret: never logged
std::string updateFeedURL();

}  // namespace ordalux::BuildSettings
