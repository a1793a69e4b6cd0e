#include "engine/windows/StashController.h"

#include <algorithm>
#include <set>

#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

std::shared_ptr<StashController> StashController::create(Platform platform,
                                                         std::shared_ptr<RestoreEngine> engine,
                                                         std::shared_ptr<UsageStore> usage) {
    return std::make_shared<StashController>(Passkey{}, platform, std::move(engine), std::move(usage));
}

StashController::StashController(Passkey, Platform platform, std::shared_ptr<RestoreEngine> engine,
                                 std::shared_ptr<UsageStore> usage)
    : platform_(platform), engine_(std::move(engine)), usage_(std::move(usage)) {}

void StashController::toggle(const std::vector<DisplayInfo>& displays, const std::string& configID,
                             bool alsoRestoreSize) {
    ++toggleCount_;
    if (isStashed_)
        unstash(alsoRestoreSize);
    else
        stash(displays, configID);
}

void StashController::stash(const std::vector<DisplayInfo>& displays, const std::string& configID) {
    isSettling_ = true;

    Layout layout;
    layout.configID = configID;
    layout.name = "Stash";
    layout.layoutName = "Stash";
    layout.savedAt = platform_.loop.wallNow();
    layout.displays = displays;
    layout.windows = WindowSnapshotter::snapshot(platform_, displays);
    stashedLayout_ = std::move(layout);

    hiddenBundleIDs_.clear();
    hiddenPIDs_.clear();
    const std::set<Pid> onScreen = WindowSnapshotter::onScreenOwnerPIDs(platform_);
    const Pid ownPID = platform_.workspace.currentProcessID();
    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        if (app.pid == ownPID) continue;
        // Accessory and already hidden applications only when they show a window anyway.
        const bool ordinary = app.activationPolicy == ActivationPolicy::regular && !app.isHidden;
        if (!ordinary && !onScreen.count(app.pid)) continue;
        if (app.bundleIdentifier)
            hiddenBundleIDs_.push_back(*app.bundleIdentifier);
        else
            hiddenPIDs_.push_back(app.pid);
        platform_.workspace.hide(app.pid);
    }

    isStashed_ = true;
    usage_->record(UsageEvent::stash());
    AppLog::shared().log("stash: hid " + std::to_string(hiddenBundleIDs_.size()) + " apps");

    std::weak_ptr<StashController> weak = weak_from_this();
    const std::uint64_t toggle = toggleCount_;
    const Platform platform = platform_;
    platform_.loop.after(sweepCheckDelay, [weak, toggle, platform] {
        if (auto self = weak.lock()) {
            // A newer toggle owns the flag and the desk now.
            if (self->toggleCount_ != toggle) return;
            self->isSettling_ = false;
        }
        logStillVisible(platform);
    });
}

void StashController::logStillVisible(const Platform& platform) {
    const std::set<Pid> stillVisible = WindowSnapshotter::onScreenOwnerPIDs(platform);
    if (stillVisible.empty()) return;
    const std::vector<RunningApplication> apps = platform.workspace.runningApplications();
    std::vector<std::string> names;
    for (Pid pid : stillVisible) {
        auto app =
            std::find_if(apps.begin(), apps.end(), [&](const RunningApplication& a) { return a.pid == pid; });
        if (app != apps.end() && app->localizedName) names.push_back(*app->localizedName);
    }
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    AppLog::shared().log("stash: still visible after sweep: " + joined);
}

void StashController::unstash(bool alsoRestoreSize) {
    isSettling_ = true;

    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        bool recorded = false;
        if (app.bundleIdentifier)
            recorded = std::any_of(
                hiddenBundleIDs_.begin(), hiddenBundleIDs_.end(),
                [&](const std::string& id) { return Text::canonicallyEqual(id, *app.bundleIdentifier); });
        else
            recorded = std::find(hiddenPIDs_.begin(), hiddenPIDs_.end(), app.pid) != hiddenPIDs_.end();
        if (recorded) platform_.workspace.unhide(app.pid);
    }

    if (!stashedLayout_) {
        isSettling_ = false;
    } else {
        std::weak_ptr<StashController> weak = weak_from_this();
        const std::uint64_t toggle = toggleCount_;
        std::shared_ptr<RestoreEngine> engine = engine_;
        Layout layout = *stashedLayout_;
        platform_.loop.after(restoreDelay, [weak, toggle, engine, layout, alsoRestoreSize] {
            auto self = weak.lock();
            // Stashed again meanwhile: these windows belong to the new stash.
            if (self && self->toggleCount_ != toggle) return;
            engine->apply(layout, alsoRestoreSize, false, true);
            if (self) self->isSettling_ = false;
        });
    }

    isStashed_ = false;
    stashedLayout_.reset();
    hiddenBundleIDs_.clear();
    hiddenPIDs_.clear();
    AppLog::shared().log("stash: brought desk back");
}

}  // namespace ordalux
