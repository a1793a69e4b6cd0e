#include "engine/spaces/BindingWaits.h"

#include "core/async/Task.h"
#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "engine/spaces/DockMenuDriver.h"

namespace ordalux::BindingWaits {

Task<Bindings> waitForBinding(MainLoop& loop, SpacesReader reader, std::string key) {
    const Duration until = loop.now() + deadline;
    while (true) {
        Bindings reading = reader.bindings();
        if (reading.contains(key) || loop.now() >= until) co_return reading;
        co_await pauseFor(loop, pollInterval);
    }
}

Task<bool> waitForBindingCleared(MainLoop& loop, SpacesReader reader, std::string key) {
    const Duration until = loop.now() + deadline;
    while (true) {
        if (!reader.bindings().contains(key)) co_return true;
        if (loop.now() >= until) co_return false;
        co_await pauseFor(loop, pollInterval);
    }
}

Task<SpaceBindingGuard::Diff> rollBack(Platform p, SpacesReader reader, SpaceBindingGuard::Diff unexpected,
                                       Bindings before, Bindings after) {
    AppLog& log = AppLog::shared();
    std::vector<std::string> keys;
    for (const auto& [key, uuid] : unexpected.added) keys.push_back(key);
    for (const auto& [key, change] : unexpected.changed) keys.push_back(key);

    for (const std::string& key : keys) {
        std::optional<RunningApplication> owner;
        for (RunningApplication& app : p.workspace.runningApplications()) {
            if (app.bundleIdentifier && Text::lowercased(*app.bundleIdentifier) == key) {
                owner = std::move(app);
                break;
            }
        }
        if (!owner || !owner->localizedName) {
            log.log("desktops: rollback: " + key + " is not running; its binding stays");
            continue;
        }
        std::optional<DockMenuDriver::Failure> failure =
            co_await DockMenuDriver::press(p, *owner->localizedName, DockMenuDriver::none);
        if (failure)
            log.log("desktops: rollback: could not clear " + key + ": " + failure->description());
        else
            log.log("desktops: rollback: cleared the binding the Dock gave " + key);
    }
    for (const auto& [key, uuid] : unexpected.removed) {
        log.log("desktops: rollback: the Dock dropped " + key + "'s binding to " + uuid +
                "; re-pin it in the Dock's Options menu if you want it back");
    }

    // A press is not the same as the change it asks for: look once at what the Dock now holds.
    const Bindings reading = reader.bindings();
    co_return SpaceBindingGuard::notUndone(unexpected, SpaceBindingGuard::rollback(after, unexpected, before),
                                           reading);
}

}  // namespace ordalux::BindingWaits
