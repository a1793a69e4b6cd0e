#include "engine/windows/LaunchPlacement.h"

#include <algorithm>
#include <vector>

#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "core/windows/LiveWindow.h"
#include "core/windows/WindowMatcher.h"
#include "engine/windows/AXWindow.h"

namespace ordalux {

std::shared_ptr<LaunchPlacement> LaunchPlacement::create(Platform platform,
                                                         std::shared_ptr<LayoutStore> layouts,
                                                         std::shared_ptr<AppRuleStore> rules,
                                                         std::function<std::string()> currentConfigID) {
    return std::make_shared<LaunchPlacement>(Passkey{}, platform, std::move(layouts), std::move(rules),
                                             std::move(currentConfigID));
}

LaunchPlacement::LaunchPlacement(Passkey, Platform platform, std::shared_ptr<LayoutStore> layouts,
                                 std::shared_ptr<AppRuleStore> rules,
                                 std::function<std::string()> currentConfigID)
    : platform_(platform),
      layouts_(std::move(layouts)),
      rules_(std::move(rules)),
      currentConfigID_(std::move(currentConfigID)) {}

void LaunchPlacement::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<LaunchPlacement> weak = weak_from_this();
    observerToken_ = platform_.workspace.addApplicationObserver(
        WorkspaceNotification::didLaunchApplication,
        [weak](const std::optional<RunningApplication>& application) {
            if (auto self = weak.lock()) self->handleLaunch(application);
        });
}

void LaunchPlacement::handleLaunch(const std::optional<RunningApplication>& application) {
    if (!application) return;
    if (application->activationPolicy != ActivationPolicy::regular || !application->bundleIdentifier) return;
    if (!isEnabled()) return;
    std::weak_ptr<LaunchPlacement> weak = weak_from_this();
    std::string bundleID = *application->bundleIdentifier;
    Pid pid = application->pid;
    platform_.loop.post([weak, bundleID, pid] {
        if (auto self = weak.lock()) self->place(bundleID, pid, 0);
    });
}

void LaunchPlacement::place(const std::string& bundleID, Pid pid, int attempt) {
    if (attempt >= maxAttempts) return;
    if (rules_->rule(bundleID).ignored) return;
    // A scene that is placing this application, or a stashed desk, owns its windows now.
    if (isDeskStashed() || isPlacedByScene(bundleID)) return;
    const std::optional<Layout> layout = layouts_->layout(currentConfigID_());
    if (!layout) return;

    std::vector<WindowRecord> records;
    for (const WindowRecord& record : layout->windows)
        if (Text::canonicallyEqual(record.bundleID, bundleID)) records.push_back(record);
    if (records.empty()) return;

    std::vector<AXWindow> windows = AXWindow::windows(platform_.accessibility, pid);
    std::erase_if(windows, [](const AXWindow& w) { return w.isMinimized; });
    if (windows.empty()) {
        std::weak_ptr<LaunchPlacement> weak = weak_from_this();
        platform_.loop.after(retryDelay, [weak, bundleID, pid, attempt] {
            if (auto self = weak.lock()) self->place(bundleID, pid, attempt + 1);
        });
        return;
    }

    std::vector<LiveWindow> live;
    for (std::size_t i = 0; i < windows.size(); ++i)
        live.push_back(
            LiveWindow{static_cast<std::int64_t>(i), bundleID, windows[i].title, windows[i].frame});

    int moved = 0;
    for (const MatchResult& result : WindowMatcher::match(records, live)) {
        if (!result.liveID) continue;
        const AXWindow& window = windows[static_cast<std::size_t>(*result.liveID)];
        // The saved size is always applied here, whatever the size preference or rule says.
        const AXError written = platform_.accessibility.setFrame(window.element, result.record.frame.origin,
                                                                 result.record.frame.size);
        // Only windows whose application took both writes count as moved.
        if (written == AXError::success) ++moved;
    }
    if (moved > 0)
        AppLog::shared().log("launch placement: moved " + std::to_string(moved) + " windows for " +
                             records.front().appName);
}

}  // namespace ordalux
