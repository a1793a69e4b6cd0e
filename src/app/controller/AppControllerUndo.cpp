// Undo of the last restore, save layout now and the first-run snap-back demonstration.

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

void AppController::undoLastRestore() {
    auto& restoreEngine = engine();
    if (!restoreEngine.lastUndo()) return;
    // Copied: the apply records a new undo snapshot of its own, so a second undo goes back.
    const Layout snapshot = *restoreEngine.lastUndo();
    const auto report = restoreEngine.apply(snapshot, services_.prefs.alsoRestoreSizes(), false, true);
    services_.panelModel.setLastAction("Undid restore: " + std::to_string(report.restored) + " windows");
    refreshPanel();
}

void AppController::saveLayoutNow() {
    const auto activity = deskActivity();
    if (activity.suppressesLearning()) {
        AppLog::shared().log("hotkey: layout not saved, desk is busy (" + activity.description() + ")");
        services_.panelModel.setLastAction("Desk not saved while a Scene or Stash is active");
        refreshPanel();
        return;
    }
    auto snapshot = WindowSnapshotter::snapshot(services_.platform, currentDisplays());
    if (snapshot.empty()) return;
    const auto count = static_cast<std::int64_t>(snapshot.size());
    layouts_->saveLearned(currentLayout("Default", std::move(snapshot)));
    AppLog::shared().log("hotkey: layout saved (" + std::to_string(count) + " windows)");
    if (services_.analytics) services_.analytics->trackLayoutSaved("hotkey", count);
    refreshPanel();
}

// Sends no onboarding event of its own: the window that runs it reports each run once.
void AppController::demonstrateSnapBack(SnapBackCompletion completion) {
    auto& permission = services_.permission;
    const bool trusted = permission && permission->hasAccessibility();
    const auto blocker =
        SnapBackDemo::blocker(isPaused_, trusted, [&] { return permission->axIsFunctional(); });
    Analytics* analytics = services_.analytics;
    if (blocker) {
        const auto raw = SnapBackDemo::toString(*blocker);
        AppLog::shared().log("onboarding demo: not run, " + raw);
        if (completion) completion(SnapBackDemo::Outcome::unavailable, 0, blocker);
        return;
    }

    const auto displays = currentDisplays();
    auto snapshot = WindowSnapshotter::snapshot(services_.platform, displays);
    auto demoWindows = SnapBackDemo::windows(snapshot);
    if (demoWindows.empty()) {
        AppLog::shared().log("onboarding demo: not run, no windows");
        if (completion) completion(SnapBackDemo::Outcome::noWindows, 0, std::nullopt);
        return;
    }

    // The whole snapshot becomes the desk's learned layout; only the demonstration windows move.
    const auto snapshotCount = static_cast<std::int64_t>(snapshot.size());
    Layout layout = currentLayout("Default", std::move(snapshot));
    layouts_->saveLearned(layout);
    if (analytics) analytics->trackLayoutSaved("onboarding", snapshotCount);

    Layout nudged = layout;
    nudged.windows = SnapBackDemo::nudged(demoWindows, displays);
    engine().apply(nudged, false, false, false);

    Layout putBack = std::move(layout);
    putBack.windows = std::move(demoWindows);
    std::weak_ptr<AppController> weak = weak_from_this();
    services_.platform.loop.after(SnapBackDemo::pause,
                                  [weak, putBack = std::move(putBack), completion = std::move(completion)] {
                                      if (auto self = weak.lock()) {
                                          self->putBackSnapBack(putBack, putBack.windows.size(), completion);
                                          return;
                                      }
                                      // Promised exactly once: a caller waiting for the result is told it
                                      // could not finish.
                                      if (completion)
                                          completion(SnapBackDemo::Outcome::unavailable, 0, std::nullopt);
                                  });
}

void AppController::putBackSnapBack(const Layout& layout, std::size_t demoCount,
                                    const SnapBackCompletion& completion) {
    const auto report = engine().apply(layout, false, false, false);
    const int moved = report.restored - report.alreadyInPlace;
    services_.panelModel.setLastAction("Put back " + std::to_string(moved) + " windows");
    refreshPanel();
    AppLog::shared().log("onboarding demo: put back " + std::to_string(moved) + " of " +
                         std::to_string(demoCount) + " windows");
    if (completion) completion(SnapBackDemo::outcome(moved), moved, std::nullopt);
}

}  // namespace ordalux
