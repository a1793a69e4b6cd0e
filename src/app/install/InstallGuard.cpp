#include "app/install/InstallGuard.h"

#include <variant>

#include "core/base/AppLog.h"

namespace ordalux {

InstallGuard::InstallGuard(Services services, std::string bundlePath, std::string home)
    : InstallGuard(services, std::move(bundlePath), std::move(home), Locations{}) {}

InstallGuard::InstallGuard(Services services, std::string bundlePath, std::string home, Locations locations)
    : services_(services),
      bundlePath_(std::move(bundlePath)),
      home_(std::move(home)),
      locations_(std::move(locations)) {}

bool InstallGuard::runIfNeeded() {
    // Classify the real location: "/Applications/../tmp/Ordalux.app" or a link into a disk image
    // must not pass for an installed copy.
    runningPath_ = services_.files.canonicalPath(bundlePath_).value_or(bundlePath_);
    const std::string home = services_.files.canonicalPath(home_).value_or(home_);
    const InstallLocation location = classifyInstallLocation(runningPath_, home);
    if (location == InstallLocation::applications) return false;
    if (location == InstallLocation::other && services_.defaults.boolValue(suppressKey)) return false;
    return promptAndMove(location);
}

bool InstallGuard::promptAndMove(InstallLocation location) {
    services_.application.activate(true);
    AlertSpec alert;
    alert.message = "Move Ordalux to your Applications folder?";
    alert.informativeText =
        "Ordalux works best from Applications \u2014 macOS keeps its accessibility permission attached "
        "across updates.";
    alert.buttons = {"Move & Relaunch", "Not Now"};
    // Launched from a disk image or a translocated location the prompt comes back every time.
    if (location == InstallLocation::other) alert.suppressionTitle = "Don't ask again";
    const AlertResponse response = services_.alerts.runModal(alert);
    if (location == InstallLocation::other && response.suppressionChecked)
        services_.defaults.set(suppressKey, true);
    if (response.button != 0) return false;
    return moveAndRelaunch();
}

bool InstallGuard::moveAndRelaunch() {
    FileOperations& files = services_.files;
    const Locations& at = locations_;

    // An earlier attempt that stopped mid-swap: its set-aside copy is the one to keep when
    // nothing took its place, and stale otherwise.
    if (files.exists(at.setAside)) {
        if (!files.exists(at.target)) {
            files.moveItem(at.setAside, at.target);
        } else {
            files.removeItem(at.setAside);
        }
    }
    if (files.exists(at.temporary)) {
        if (auto error = files.removeItem(at.temporary)) return abandon(*error);
    }
    if (auto error = files.copyItem(runningPath_, at.temporary)) return abandon(*error);
    files.releaseFromQuarantine(at.temporary);

    const bool hadTarget = files.exists(at.target);
    if (hadTarget) {
        if (auto error = files.moveItem(at.target, at.setAside)) return abandon(*error);
    }
    if (auto error = files.moveItem(at.temporary, at.target)) {
        if (hadTarget) {
            if (auto putBack = files.moveItem(at.setAside, at.target)) {
                AppLog::shared().log("install guard: could not put the previous copy back: " + *putBack);
            }
        }
        return abandon(*error);
    }
    if (hadTarget) {
        if (auto error = files.removeItem(at.setAside)) {
            AppLog::shared().log("install guard: could not remove the previous copy: " + *error);
        }
    }

    const auto result = services_.processes.runAndWait(at.openTool, {"-n", at.target});
    if (const auto* failed = std::get_if<ProcessRunner::LaunchFailed>(&result)) {
        showManualMoveAlert(failed->description);
        return false;
    }
    const int status = std::get<ProcessRunner::Exited>(result).status;
    if (status != 0) {
        // The new copy stays in place.
        showManualMoveAlert("\"open\" exited with status " + std::to_string(status) + ".");
        return false;
    }
    services_.application.terminate();
    return true;
}

bool InstallGuard::abandon(const std::string& detail) {
    if (services_.files.exists(locations_.temporary)) services_.files.removeItem(locations_.temporary);
    showManualMoveAlert(detail);
    return false;
}

void InstallGuard::showManualMoveAlert(const std::string& detail) {
    AlertSpec alert;
    alert.message = "Couldn't move Ordalux automatically";
    alert.informativeText =
        "Drag Ordalux.app into your Applications folder in Finder, then launch it from there. (" + detail +
        ")";
    services_.alerts.runModal(alert);
}

}  // namespace ordalux
