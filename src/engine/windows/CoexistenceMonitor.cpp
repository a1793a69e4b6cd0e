#include "engine/windows/CoexistenceMonitor.h"

#include <algorithm>

#include "core/base/Text.h"
#include "core/windows/CoexistenceGate.h"

namespace ordalux {

std::shared_ptr<CoexistenceMonitor> CoexistenceMonitor::create(MainLoop& loop, Workspace& workspace,
                                                               std::optional<Date> ownLaunchDate,
                                                               std::optional<std::string> ownBundleID,
                                                               std::vector<std::string> otherBuildIDs) {
    if (!ownLaunchDate || !ownBundleID) {
        auto self = workspace.runningApplication(workspace.currentProcessID());
        if (!ownLaunchDate) ownLaunchDate = self && self->launchDate ? *self->launchDate : loop.wallNow();
        if (!ownBundleID) ownBundleID = self && self->bundleIdentifier ? *self->bundleIdentifier : "";
    }
    // A copy of this very build counts as well as the other channel's.
    std::vector<std::string> watched = std::move(otherBuildIDs);
    if (!ownBundleID->empty()) watched.push_back(*ownBundleID);
    return std::make_shared<CoexistenceMonitor>(Passkey{}, loop, workspace, *ownLaunchDate, *ownBundleID,
                                                std::move(watched));
}

CoexistenceMonitor::CoexistenceMonitor(Passkey, MainLoop& loop, Workspace& workspace, Date ownLaunchDate,
                                       std::string ownBundleID, std::vector<std::string> watched)
    : loop_(loop),
      workspace_(workspace),
      ownLaunchDate_(ownLaunchDate),
      ownBundleID_(std::move(ownBundleID)),
      watched_(std::move(watched)) {}

void CoexistenceMonitor::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<CoexistenceMonitor> weak = weak_from_this();
    MainLoop* loop = &loop_;
    auto observer = [weak, loop](const std::optional<RunningApplication>& application) {
        loop->post([weak, application] {
            if (auto self = weak.lock()) self->handle(application);
        });
    };
    workspace_.addApplicationObserver(WorkspaceNotification::didLaunchApplication, observer);
    workspace_.addApplicationObserver(WorkspaceNotification::didTerminateApplication, observer);
    recompute();
}

bool CoexistenceMonitor::isWatched(const std::optional<std::string>& bundleID) const {
    if (!bundleID) return false;
    return std::any_of(watched_.begin(), watched_.end(),
                       [&](const std::string& id) { return Text::canonicallyEqual(id, *bundleID); });
}

void CoexistenceMonitor::handle(const std::optional<RunningApplication>& application) {
    if (!application || !isWatched(application->bundleIdentifier)) return;
    recompute();
}

bool CoexistenceMonitor::shouldPauseNow() {
    // This process carries a watched identifier too; it is never its own other copy.
    const Pid ownPID = workspace_.currentProcessID();
    for (const RunningApplication& app : workspace_.runningApplications()) {
        if (app.pid == ownPID || !isWatched(app.bundleIdentifier)) continue;
        if (CoexistenceGate::shouldPause(app.launchDate, ownLaunchDate_, *app.bundleIdentifier, ownBundleID_))
            return true;
    }
    return false;
}

void CoexistenceMonitor::recompute() { onOtherInstanceChange(shouldPauseNow()); }

}  // namespace ordalux
