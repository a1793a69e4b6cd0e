#pragma once

#include <string_view>

namespace ordalux {

// Where the application bundle was started from.
enum class InstallLocation { applications, dmgVolume, translocated, other };

// Exact, case-sensitive tests in this order: a path containing "/AppTranslocation/", one under
// "/Volumes/", one under "/Applications/" or the home folder's "Applications/", anything else.
// One trailing "/" is removed from each argument first.
InstallLocation classifyInstallLocation(std::string_view bundlePath, std::string_view home);

}  // namespace ordalux
