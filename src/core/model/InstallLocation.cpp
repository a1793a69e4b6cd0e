#include "core/model/InstallLocation.h"

#include <string>

namespace ordalux {

namespace {
std::string_view withoutTrailingSlash(std::string_view path) {
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path;
}
}  // namespace

InstallLocation classifyInstallLocation(std::string_view bundlePath, std::string_view home) {
    const std::string_view path = withoutTrailingSlash(bundlePath);
    const std::string homeApplications = std::string(withoutTrailingSlash(home)) + "/Applications/";
    if (path.find("/AppTranslocation/") != std::string_view::npos) return InstallLocation::translocated;
    if (path.starts_with("/Volumes/")) return InstallLocation::dmgVolume;
    if (path.starts_with("/Applications/") || path.starts_with(homeApplications)) {
        return InstallLocation::applications;
    }
    return InstallLocation::other;
}

}  // namespace ordalux
