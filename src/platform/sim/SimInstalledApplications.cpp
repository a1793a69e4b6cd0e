#include "platform/sim/SimInstalledApplications.h"

#include "platform/sim/SimWorld.h"

namespace ordalux {

std::vector<InstalledApplication> SimInstalledApplications::applications() {
    std::vector<InstalledApplication> out;
    for (const auto& [id, app] : world_.installed_)
        if (!app.noDisplay) out.push_back(InstalledApplication{id, app.name, app.icon});
    return out;
}

std::optional<InstalledApplication> SimInstalledApplications::application(const std::string& id) {
    auto it = world_.installed_.find(id);
    if (it == world_.installed_.end() || it->second.noDisplay) return std::nullopt;
    return InstalledApplication{id, it->second.name, it->second.icon};
}

std::optional<std::string> SimInstalledApplications::defaultWebBrowser() {
    const auto& browser = world_.settings.defaultWebBrowser;
    if (!browser || !application(*browser)) return std::nullopt;
    return browser;
}

std::string SimInstalledApplications::ownID() { return world_.settings.ownApplicationID; }

}  // namespace ordalux
