#include "platform/sim/SimWorkspace.h"

#include "platform/sim/SimWorld.h"

namespace ordalux {

bool SimWorkspace::activate(Pid pid, std::uint32_t options) {
    world_.applyDue();
    SimApp* app = world_.findApplication(pid);
    const std::string name = app && app->bundleID ? *app->bundleID : "process " + std::to_string(pid);
    if (!app || !app->running) {
        world_.noteDesktopEvent("activate " + name + " refused");
        return false;
    }
    world_.noteDesktopEvent("activate " + name + " options " + std::to_string(options));
    world_.settings.frontmostPID = pid;
    return true;
}

std::vector<RunningApplication> SimWorkspace::runningApplications() {
    SimCall call;
    call.kind = SimCallKind::runningApplications;
    world_.enterCall(call, Duration{0});
    std::vector<RunningApplication> out;
    for (Pid pid : world_.appOrder_) {
        const SimApp& app = world_.apps_.at(pid);
        if (!app.running) continue;
        out.push_back(world_.runningApplicationOf(app));
    }
    return out;
}

Pid SimWorkspace::currentProcessID() { return world_.settings.ownPID; }

std::optional<std::string> SimWorkspace::urlForApplication(const std::string& bundleIdentifier) {
    SimCall call;
    call.kind = SimCallKind::urlForApplication;
    call.name = bundleIdentifier;
    world_.enterCall(call, Duration{0});
    auto it = world_.installed_.find(bundleIdentifier);
    if (it == world_.installed_.end()) return std::nullopt;
    return it->second.location;
}

void SimWorkspace::openApplication(const std::string& location, bool activates) {
    SimCall call;
    call.kind = SimCallKind::openApplication;
    call.name = location;
    call.flag = activates;
    world_.enterCall(call, Duration{0});
    for (const auto& [bundleID, entry] : world_.installed_) {
        if (entry.location != location) continue;
        if (world_.findApplication(std::string_view(bundleID))) return;  // already running: nothing to launch
        std::string id = bundleID;
        if (entry.launchDelay > Duration{0})
            world_.afterDelay(entry.launchDelay, [id](SimWorld& world) {
                if (!world.findApplication(std::string_view(id))) world.launch(id);
            });
        else
            world_.launch(id);
        return;
    }
}

bool SimWorkspace::accessibilityDisplayShouldReduceMotion() {
    SimCall call;
    call.kind = SimCallKind::reduceMotion;
    world_.enterCall(call, Duration{0});
    return world_.settings.reduceMotion;
}

void SimWorkspace::addDidBecomeActiveObserver(std::function<void()> handler) {
    world_.activationObservers_.push_back(std::move(handler));
}

// ----- Observers, hiding and the frontmost application -----

std::uint64_t SimWorkspace::addApplicationObserver(WorkspaceNotification notification,
                                                   ApplicationNotificationHandler handler) {
    world_.applicationObservers_.emplace_back(notification, std::move(handler));
    return world_.applicationObservers_.size();
}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() {
    SimCall call;
    call.kind = SimCallKind::frontmostApplication;
    world_.enterCall(call, Duration{0});
    if (!world_.settings.frontmostPID) return std::nullopt;
    const SimApp* app = world_.findApplication(*world_.settings.frontmostPID);
    if (!app || !app->running) return std::nullopt;
    return world_.runningApplicationOf(*app);
}

bool SimWorkspace::setHidden(SimCallKind kind, Pid pid, bool hidden) {
    SimCall call;
    call.kind = kind;
    call.pid = pid;
    world_.enterCall(call, Duration{0});
    SimApp* app = world_.findApplication(pid);
    if (!app || !app->running) return false;
    if (hidden && app->refusesHide) return false;
    app->hidden = hidden;
    return true;
}

bool SimWorkspace::hide(Pid pid) { return setHidden(SimCallKind::hide, pid, true); }
bool SimWorkspace::unhide(Pid pid) { return setHidden(SimCallKind::unhide, pid, false); }

// ----- Quitting and the desktop picture -----

bool SimWorkspace::terminate(Pid pid) {
    SimCall call;
    call.kind = SimCallKind::terminate;
    call.pid = pid;
    world_.enterCall(std::move(call), Duration{0});
    SimApp* app = world_.findApplication(pid);
    if (!app || !app->running) return false;
    if (!app->quitsAfter) return true;  // asked; it stays
    if (*app->quitsAfter <= Duration{0}) {
        world_.quit(pid);
    } else {
        world_.afterDelay(*app->quitsAfter, [pid](SimWorld& world) {
            SimApp* later = world.findApplication(pid);
            if (later && later->running) world.quit(pid);
        });
    }
    return true;
}

bool SimWorkspace::setDesktopImage(const std::string& fileURL, std::size_t screenIndex) {
    SimCall call;
    call.kind = SimCallKind::setDesktopImage;
    call.name = fileURL;
    call.options = static_cast<std::uint32_t>(screenIndex);
    world_.enterCall(std::move(call), Duration{0});
    if (world_.desktopImageFails || screenIndex >= world_.displays_.size()) return false;
    world_.desktopImages[world_.displays_[screenIndex].id] = fileURL;
    return true;
}

}  // namespace ordalux
