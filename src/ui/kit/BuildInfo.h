#pragma once

#include <optional>
#include <string>

namespace ordalux::BuildInfo {

// The program's short version: the project version the build passes in (ORDALUX_VERSION),
// "dev" when it passes none or an empty one.
std::string version();
// The rule on its own: the given text, "dev" when absent or empty.
std::string versionFrom(const std::optional<std::string>& shortVersion);

}  // namespace ordalux::BuildInfo
