#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Date.h"
#include "platform/Workspace.h"

namespace ordalux {

// Watches for another running copy of the program (the other distribution channel's build,
// or a second copy of this build) and tells its owner whether this copy must pause.
class CoexistenceMonitor final : public std::enable_shared_from_this<CoexistenceMonitor> {
  public:
    // The other channel's build.
    static constexpr const char* otherBundleID = "com.quorvane.ordalux";

    // `ownLaunchDate` absent: this running application's launch date, else now.
    // `ownBundleID` absent: this running application's bundle identifier, else "".
    // Copies with any identifier of `otherBuildIDs` or with `ownBundleID` count as the other
    // copy; the build that carries `otherBundleID` itself passes the other channel's identifier.
    static std::shared_ptr<CoexistenceMonitor> create(MainLoop& loop, Workspace& workspace,
                                                      std::optional<Date> ownLaunchDate = std::nullopt,
                                                      std::optional<std::string> ownBundleID = std::nullopt,
                                                      std::vector<std::string> otherBuildIDs = {
                                                          otherBundleID});

    CoexistenceMonitor(const CoexistenceMonitor&) = delete;
    CoexistenceMonitor& operator=(const CoexistenceMonitor&) = delete;

    // true: pause. Called after start() and after every launch or quit of another copy,
    // whether or not the answer changed. Set by the owner before start().
    std::function<void(bool)> onOtherInstanceChange = [](bool) {};

    Date ownLaunchDate() const { return ownLaunchDate_; }
    const std::string& ownBundleID() const { return ownBundleID_; }
    // The bundle identifiers that mark another copy.
    const std::vector<std::string>& watchedBundleIDs() const { return watched_; }

    // Registers the launch and quit observers once and reports the current answer at once;
    // later calls do nothing.
    void start();
    // The answer now, as start() and each launch or quit report it, read afresh.
    bool shouldPauseNow();

  private:
    struct Passkey {};

  public:
    CoexistenceMonitor(Passkey, MainLoop& loop, Workspace& workspace, Date ownLaunchDate,
                       std::string ownBundleID, std::vector<std::string> watched);

  private:
    void handle(const std::optional<RunningApplication>& application);
    void recompute();
    bool isWatched(const std::optional<std::string>& bundleID) const;

    MainLoop& loop_;
    Workspace& workspace_;
    Date ownLaunchDate_;
    std::string ownBundleID_;
    std::vector<std::string> watched_;
    bool started_ = false;
};

}  // namespace ordalux
