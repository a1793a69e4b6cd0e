#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ordalux {

// The kind of an update cycle: the full interactive check, a scheduled background check, or
// an information-only check that shows nothing.
enum class UpdateCheckKind { updates, updatesInBackground, updateInformation };

// What the update framework reports. It may call these from threads of its own.
struct UpdateFrameworkEvents {
    std::function<void()> didNotFindUpdate;
    std::function<void(const std::string& displayVersion)> didFindValidUpdate;
    std::function<void(UpdateCheckKind kind, const std::optional<std::string>& error)> didFinishUpdateCycle;
    std::function<void(const std::string& error)> didAbortWithError;
    std::function<void()> willRelaunchApplication;
    // The framework is about to show an update; userInitiated when the user's own check found it.
    std::function<void(bool userInitiated, const std::string& displayVersion)> willShowUpdate;
};

// The software-update framework: it reads the feed, and shows, downloads and installs
// updates where the platform lets it.
class UpdateFramework {
  public:
    virtual ~UpdateFramework() = default;

    // Starts the updater; events go to `events` from then on.
    virtual void start(UpdateFrameworkEvents events) = 0;
    // Whether the program was built with a feed to check; without one every check fails, and
    // new versions come another way (a distribution's packages).
    virtual bool hasUpdateFeed() const = 0;
    virtual bool automaticallyChecksForUpdates() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // Checking, downloading or showing its window right now.
    virtual bool sessionInProgress() = 0;
    // A silent check for update information that shows no user interface.
    virtual void checkForUpdateInformation() = 0;
    // The full interactive check.
    virtual void checkForUpdates() = 0;
};

}  // namespace ordalux
