#include "app/layouts/PresetEnvironment.h"

#include "core/presets/PresetCatalog.h"
#include "platform/InstalledApplications.h"
#include "platform/Workspace.h"

namespace ordalux {

std::map<std::string, std::string> PresetEnvironment::substitutions() {
    auto browser = installed_.defaultWebBrowser();
    if (!browser || browser->empty()) return {};
    return {{std::string(PresetCatalog::defaultBrowserToken), *browser}};
}

bool PresetEnvironment::isInstalled(const std::string& bundleID) {
    return installed_.application(bundleID).has_value();
}

std::string PresetEnvironment::appName(const std::string& bundleID) {
    auto app = installed_.application(bundleID);
    return app && !app->name.empty() ? app->name : bundleID;
}

std::vector<AppChoice> PresetEnvironment::installedRegularApps() {
    std::map<std::string, std::string> names;
    for (const auto& app : installed_.applications()) names[app.id] = app.name.empty() ? app.id : app.name;
    // Running applications never rename an installed one; the first with an id wins. This
    // program's own process is passed over, whatever the desktop calls it.
    const Pid own = workspace_.currentProcessID();
    for (const auto& running : workspace_.runningApplications()) {
        if (running.pid == own || running.activationPolicy != ActivationPolicy::regular ||
            !running.bundleIdentifier || running.bundleIdentifier->empty())
            continue;
        names.emplace(*running.bundleIdentifier, running.localizedName.value_or(*running.bundleIdentifier));
    }
    names.erase(installed_.ownID());
    std::vector<AppChoice> out;
    for (auto& [id, name] : names) out.push_back(AppChoice{id, std::move(name)});
    sortByName(out);
    return out;
}

}  // namespace ordalux
