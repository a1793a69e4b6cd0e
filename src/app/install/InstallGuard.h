#pragma once

#include <string>

#include "core/model/InstallLocation.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/FileOperations.h"
#include "platform/ProcessRunner.h"
#include "platform/UserDefaults.h"

namespace ordalux {

// Offers, when the program was not started from an Applications folder, to copy itself into
// "/Applications/Ordalux.app" and relaunch from there. Runs once at launch, before anything
// else of the program has started. The existing copy in Applications is only set aside while
// the new one is moved in: it is removed once the new one is in place and put back otherwise.
class InstallGuard final {
  public:
    static constexpr const char* suppressKey = "suppressInstallPrompt";

    struct Locations {
        std::string target = "/Applications/Ordalux.app";
        std::string temporary = "/Applications/Ordalux.app.new";
        std::string setAside = "/Applications/Ordalux.app.old";  // the existing copy during the swap
        std::string openTool = "/usr/bin/open";
    };
    struct Services {
        UserDefaults& defaults;
        FileOperations& files;
        ProcessRunner& processes;
        Alerts& alerts;
        Application& application;
    };

    // `bundlePath`: where the running bundle lies; `home`: the user's home folder.
    InstallGuard(Services services, std::string bundlePath, std::string home);
    InstallGuard(Services services, std::string bundlePath, std::string home, Locations locations);

    // True when the program is being moved and is terminating (the caller then starts
    // nothing), false in every other case.
    bool runIfNeeded();

  private:
    bool promptAndMove(InstallLocation location);
    bool moveAndRelaunch();
    // Fails the move: the temporary copy is removed and the user is told to move by hand.
    bool abandon(const std::string& detail);
    void showManualMoveAlert(const std::string& detail);

    Services services_;
    std::string bundlePath_;
    std::string home_;
    Locations locations_;
    std::string runningPath_;  // the bundle path with links and dot segments resolved
};

}  // namespace ordalux
