#include "ui/kit/BuildInfo.h"

namespace ordalux::BuildInfo {

std::string versionFrom(const std::optional<std::string>& shortVersion) {
    if (!shortVersion || shortVersion->empty()) return "dev";
    return *shortVersion;
}

std::string version() {
#ifdef ORDALUX_VERSION
    static const std::string value = versionFrom(std::string(ORDALUX_VERSION));
#else
    static const std::string value = versionFrom(std::nullopt);
#endif
    return value;
}

}  // namespace ordalux::BuildInfo
