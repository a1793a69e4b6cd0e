#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/layouts/AppChoice.h"

namespace ordalux {

class InstalledApplications;
class Workspace;

// What the presets need of this computer: which application the default-browser token
// stands for, whether an application is installed, what it is called, and which applications
// the user could pick for a role. Keeps nothing: every call asks again.
class PresetEnvironment {
  public:
    PresetEnvironment(InstalledApplications& installed, Workspace& workspace)
        : installed_(installed), workspace_(workspace) {}

    // { default-browser token → the default browser's id }, or empty when none is set.
    std::map<std::string, std::string> substitutions();
    bool isInstalled(const std::string& bundleID);
    // The installed application's name, else the id itself.
    std::string appName(const std::string& bundleID);
    // The installed applications, then running regular applications not among them (by
    // their own name, else their id), without this program; sorted by name.
    std::vector<AppChoice> installedRegularApps();

  private:
    InstalledApplications& installed_;
    Workspace& workspace_;
};

}  // namespace ordalux
