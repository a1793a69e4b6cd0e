#include "engine/scenes/SceneApplier.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/base/Text.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

namespace {

// A file URL for a path, made absolute first.
std::string fileURL(const std::string& path) {
    std::string absolute = path;
    std::error_code ignored;
    if (auto made = std::filesystem::absolute(path, ignored); !ignored) absolute = made.string();
    return Paths::fileURL(absolute);
}

}  // namespace

std::shared_ptr<SceneApplier> SceneApplier::create(Platform platform, std::shared_ptr<RestoreEngine> engine,
                                                   std::shared_ptr<SceneStore> scenes,
                                                   std::shared_ptr<UsageStore> usage,
                                                   std::shared_ptr<DisplayWatcher> displayWatcher,
                                                   DesktopMoveRun desktopMover) {
    auto applier =
        std::make_shared<SceneApplier>(Passkey{}, platform, std::move(engine), std::move(scenes),
                                       std::move(usage), std::move(displayWatcher), std::move(desktopMover));
    std::weak_ptr<SceneApplier> weak = applier;
    applier->desktopMoves_->setOnDrained([weak] {
        if (auto self = weak.lock()) self->settleIfIdle();
    });
    return applier;
}

SceneApplier::SceneApplier(Passkey, Platform platform, std::shared_ptr<RestoreEngine> engine,
                           std::shared_ptr<SceneStore> scenes, std::shared_ptr<UsageStore> usage,
                           std::shared_ptr<DisplayWatcher> displayWatcher, DesktopMoveRun desktopMover)
    : platform_(platform),
      engine_(std::move(engine)),
      scenes_(std::move(scenes)),
      usage_(std::move(usage)),
      displayWatcher_(std::move(displayWatcher)),
      desktopMover_(std::move(desktopMover)),
      desktopMoves_(SerialTaskQueue::make(platform.loop)) {}

void SceneApplier::settleIfIdle() {
    if (!pendingPassActive_ && desktopMoves_->pending() < 1 && !fullScreenPassActive_) isSettling_ = false;
}

void SceneApplier::finishRetryTally(bool canceled) {
    if (!retryTally_) return;
    SceneRetryTally tally = *retryTally_;
    retryTally_.reset();
    if (onRetriesFinished) onRetriesFinished(tally, canceled);
}

// ----- Applying -----

void SceneApplier::apply(const SceneRecord& scene, bool alsoRestoreSize, std::optional<Duration> stageDelay,
                         Completion completion) {
    // The owner's callbacks run inside; they may drop their last reference to the applier.
    const std::shared_ptr<SceneApplier> keepAlive = shared_from_this();
    finishRetryTally(true);
    ++generation_;
    isSettling_ = true;
    fullScreenPassActive_ = false;
    pendingPassActive_ = false;

    auto run = std::make_shared<Run>();
    run->scene = scene;
    run->generation = generation_;
    run->alsoRestoreSize = alsoRestoreSize;
    run->stageDelay = stageDelay;
    run->completion = std::move(completion);
    for (const WindowRecord& record : scene.layout.windows) run->sceneBundles.insert(record.bundleID);

    preApplySnapshot_ = snapshotDesk(scene);

    closedBundles_.clear();
    exitedFullScreen_.clear();
    minimizedByStage_.clear();

    if (scene.hidesOtherApps) clearStage(*run);
    if (scene.closesOtherApps) closeOtherApps(*run);
    if ((scene.hidesOtherApps || scene.closesOtherApps) && onCleanOwnSurfaces) onCleanOwnSurfaces();
    if (scene.wallpaperPath) setWallpaper(*scene.wallpaperPath);

    if (!run->pendingExits.empty()) {
        fullScreenPassActive_ = true;
        scheduleExitPoll(run, platform_.loop.now());
    } else {
        stageStep(run);
    }
}

RestoreReport SceneApplier::apply(const SceneRecord& scene, bool alsoRestoreSize) {
    auto kept = std::make_shared<std::optional<RestoreReport>>();
    apply(scene, alsoRestoreSize, std::nullopt, [kept](const RestoreReport& report) { *kept = report; });
    if (*kept) return **kept;
    RestoreReport pending;
    pending.notes.push_back(
        "pending: windows are still leaving full screen; the scene is placed once they have");
    return pending;
}

Layout SceneApplier::snapshotDesk(const SceneRecord& scene) {
    Layout snapshot;
    snapshot.configID = displayWatcher_ ? displayWatcher_->configID() : std::string();
    if (snapshot.configID.empty()) snapshot.configID = scene.layout.configID;
    snapshot.name = scene.layout.name;
    snapshot.layoutName = "Pre-" + scene.name;
    snapshot.savedAt = platform_.loop.wallNow();
    snapshot.displays = DisplayWatcher::currentDisplays(platform_.displays);
    snapshot.windows = WindowSnapshotter::snapshot(platform_, snapshot.displays);
    return snapshot;
}

void SceneApplier::clearStage(Run& run) {
    const std::map<Pid, int> candidates =
        AXWindow::offSpaceFullScreenCandidates(platform_.displays, platform_.windowList);
    const Pid own = platform_.workspace.currentProcessID();
    AppLog& log = AppLog::shared();

    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        if (app.pid == own) continue;
        const std::string fallbackName = app.bundleIdentifier.value_or("?");
        if (app.activationPolicy != ActivationPolicy::regular) continue;
        if (app.bundleIdentifier && run.sceneBundles.count(*app.bundleIdentifier)) continue;
        const std::string appName = app.localizedName.value_or(fallbackName);

        std::vector<AXWindow> windows = AXWindow::windows(platform_.accessibility, app.pid);
        auto count = candidates.find(app.pid);
        std::vector<AXWindow> offSpace = AXWindow::offSpaceFullScreenWindows(
            platform_.accessibility, app.pid, count == candidates.end() ? 0 : count->second, windows);
        windows.insert(windows.end(), offSpace.begin(), offSpace.end());

        for (const AXWindow& window : windows) {
            switch (StageClearPolicy::action(window.isMinimized, window.isFullScreen)) {
                case StageClearAction::skipAlreadyMinimized:
                    break;
                case StageClearAction::minimize: {
                    window.setMinimized(true);
                    run.cleared = true;
                    // The write's answer says little: read the window back once, so that one
                    // that stayed is reported rather than taken for cleared.
                    std::optional<WindowSample> after = window.sample();
                    if (after && !after->isMinimized) {
                        log.log("stage-clear: " + run.tally.recordNotMinimized(appName, window.title));
                    } else if (after) {
                        minimizedByStage_.push_back(window);
                    }
                    break;
                }
                case StageClearAction::exitFullScreenThenMinimize:
                    if (window.setFullScreen(false)) {
                        exitedFullScreen_.push_back(window);
                        run.pendingExits.push_back(
                            PendingFullScreenExit{window, appName, FullScreenExitTracker(window.frame)});
                        run.cleared = true;
                    } else if (auto note = run.tally.record(FullScreenExitOutcome::stayedFullScreen, appName,
                                                            window.title)) {
                        log.log("stage-clear: " + *note);
                    }
                    break;
            }
        }
    }
}

void SceneApplier::closeOtherApps(Run& run) {
    const Pid own = platform_.workspace.currentProcessID();
    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        if (app.activationPolicy != ActivationPolicy::regular) continue;
        if (app.pid == own) continue;
        if (app.bundleIdentifier && run.sceneBundles.count(*app.bundleIdentifier)) continue;
        if (app.bundleIdentifier) closedBundles_.insert(*app.bundleIdentifier);
        platform_.workspace.terminate(app.pid);
    }
    run.cleared = run.cleared || !closedBundles_.empty();
}

void SceneApplier::setWallpaper(const std::string& path) {
    const std::string url = fileURL(path);
    const std::size_t count = platform_.displays.screens().size();
    for (std::size_t index = 0; index < count; ++index) {
        platform_.workspace.setDesktopImage(url, index);  // a screen that refuses is passed over
    }
}

void SceneApplier::scheduleExitPoll(std::shared_ptr<Run> run, Duration start) {
    std::weak_ptr<SceneApplier> weak = weak_from_this();
    platform_.loop.after(exitPollInterval, [weak, run = std::move(run), start] {
        if (auto self = weak.lock()) self->pollFullScreenExits(run, start);
    });
}

void SceneApplier::pollFullScreenExits(const std::shared_ptr<Run>& run, Duration start) {
    if (generation_ != run->generation) return;
    const Duration elapsed = platform_.loop.now() - start;
    AppLog& log = AppLog::shared();

    std::vector<PendingFullScreenExit> kept;
    for (PendingFullScreenExit& pending : run->pendingExits) {
        const FullScreenExitTracker::Step step = pending.tracker.step(pending.window.sample(), elapsed);
        switch (step.kind) {
            case FullScreenExitTracker::Step::Kind::minimize:
                pending.window.setMinimized(true);
                kept.push_back(std::move(pending));
                continue;
            case FullScreenExitTracker::Step::Kind::wait:
                kept.push_back(std::move(pending));
                continue;
            case FullScreenExitTracker::Step::Kind::finished:
                break;
        }
        const FullScreenExitOutcome outcome = step.outcome.value_or(FullScreenExitOutcome::gone);
        switch (outcome) {
            case FullScreenExitOutcome::minimized:
                log.log("stage-clear: took " + pending.appName + " " + Text::inQuotes(pending.window.title) +
                        " out of full screen and minimized it");
                break;
            case FullScreenExitOutcome::stayedFullScreen:
            case FullScreenExitOutcome::gone:
                std::erase_if(exitedFullScreen_,
                              [&](const AXWindow& w) { return w.element == pending.window.element; });
                break;
            case FullScreenExitOutcome::minimizeRefused:
                break;
        }
        if (auto note = run->tally.record(outcome, pending.appName, pending.window.title))
            log.log("stage-clear: " + *note);
    }
    run->pendingExits = std::move(kept);

    if (!run->pendingExits.empty()) {
        scheduleExitPoll(run, start);
    } else {
        fullScreenPassActive_ = false;
        stageStep(run);
    }
}

void SceneApplier::stageStep(const std::shared_ptr<Run>& run) {
    if (generation_ != run->generation) return;
    if (run->stageDelay && run->cleared) {
        std::weak_ptr<SceneApplier> weak = weak_from_this();
        platform_.loop.after(*run->stageDelay, [weak, run] {
            auto self = weak.lock();
            if (!self || self->generation_ != run->generation) return;
            self->bringSceneIn(run);
        });
        return;
    }
    bringSceneIn(run);
}

void SceneApplier::bringSceneIn(const std::shared_ptr<Run>& run) {
    launchAndUnhide(*run);
    const RestoreReport report = placeSceneWindows(*run);
    desktopStep(*run, report);
}

void SceneApplier::launchAndUnhide(const Run& run) {
    if (run.scene.opensMissingApps) {
        std::set<std::string> running;
        for (const RunningApplication& app : platform_.workspace.runningApplications())
            if (app.bundleIdentifier) running.insert(*app.bundleIdentifier);
        for (const std::string& bundleID : run.sceneBundles) {
            if (running.count(bundleID)) continue;
            if (auto location = platform_.workspace.urlForApplication(bundleID))
                platform_.workspace.openApplication(*location, true);
        }
    }
    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        if (app.isHidden && app.bundleIdentifier && run.sceneBundles.count(*app.bundleIdentifier))
            platform_.workspace.unhide(app.pid);
    }
}

RestoreReport SceneApplier::placeSceneWindows(Run& run) {
    RestoreReport report = engine_->apply(run.scene.layout, run.alsoRestoreSize, true, true);
    run.tally.merge(report);

    if (RetryGate::shouldRetry(report)) {
        retryTally_ = SceneRetryTally(static_cast<int>(report.unresolved.size()));
        Layout rest = run.scene.layout;
        rest.windows = report.unresolved;
        schedulePendingPass(std::move(rest), run.alsoRestoreSize, 1, run.generation);
    } else {
        settleIfIdle();
    }

    scenes_->markApplied(run.scene.id, run.scene.configID);
    usage_->record(UsageEvent::sceneSwitch());
    activeSceneID_ = run.scene.id;
    activeSceneName_ = run.scene.name;
    AppLog::shared().log("scene applied: " + run.scene.name + ", " + report.summary());
    return report;
}

void SceneApplier::desktopStep(const Run& run, const RestoreReport& report) {
    if (run.scene.desktopAssignments.empty()) {
        if (run.completion) run.completion(report);
        return;
    }
    if (!(desktopsEnabled && desktopsEnabled())) {
        AppLog::shared().log(
            "scene \u201C" + run.scene.name +
            "\u201D names Desktops, but Move apps between Desktops is off (Settings \u2192 General "
            "\u2192 Experimental); apps stay where they are");
        if (run.completion) run.completion(report);
        return;
    }
    isSettling_ = true;
    desktopMoves_->enqueue(runDesktopStep(weak_from_this(), desktopMover_, run.scene.desktopAssignments,
                                          run.scene.name, run.generation, report, run.completion));
}

Task<void> SceneApplier::runDesktopStep(std::weak_ptr<SceneApplier> weak, DesktopMoveRun mover,
                                        std::map<std::string, std::string> assignments, std::string sceneName,
                                        std::uint64_t generation, RestoreReport report,
                                        Completion completion) {
    if (weak.expired()) co_return;
    std::vector<DesktopMoveReport> reports;
    if (mover) {
        std::function<bool()> isSuperseded = [weak, generation] {
            auto self = weak.lock();
            return !self || self->generation_ != generation;
        };
        reports = co_await mover(std::move(assignments), std::move(sceneName), std::move(isSuperseded));
    }
    auto self = weak.lock();
    if (!self) co_return;
    for (const DesktopMoveReport& moveReport : reports)
        if (self->onDesktopMove) self->onDesktopMove(moveReport);
    if (self->generation_ == generation && completion) completion(report);
}

// ----- Retry passes -----

void SceneApplier::schedulePendingPass(Layout layout, bool alsoRestoreSize, int attempt,
                                       std::uint64_t generation) {
    pendingPassActive_ = true;
    std::weak_ptr<SceneApplier> weak = weak_from_this();
    platform_.loop.after(retryPassInterval,
                         [weak, layout = std::move(layout), alsoRestoreSize, attempt, generation] {
                             if (auto self = weak.lock())
                                 self->runPendingPass(layout, alsoRestoreSize, attempt, generation);
                         });
}

void SceneApplier::runPendingPass(const Layout& layout, bool alsoRestoreSize, int attempt,
                                  std::uint64_t generation) {
    if (generation_ != generation) return;
    const RestoreReport report = engine_->apply(layout, alsoRestoreSize, true, false);
    const bool again = RetryGate::shouldRetry(report);
    if (retryTally_) retryTally_->record(report);
    if (attempt < maxRetryPasses && again) {
        Layout rest = layout;
        rest.windows = report.unresolved;
        schedulePendingPass(std::move(rest), alsoRestoreSize, attempt + 1, generation);
        return;
    }
    pendingPassActive_ = false;
    settleIfIdle();
    finishRetryTally(false);
}

void SceneApplier::cancelPendingPasses() {
    const std::shared_ptr<SceneApplier> keepAlive = shared_from_this();
    finishRetryTally(true);
    ++generation_;
    pendingPassActive_ = false;
    fullScreenPassActive_ = false;
    // A Desktop run that was already going stops only at its next check and still switches
    // the displays back: windows keep moving until the queue drains.
    settleIfIdle();
}

// ----- Revert -----

void SceneApplier::revertLast() {
    const std::shared_ptr<SceneApplier> keepAlive = shared_from_this();
    cancelPendingPasses();
    if (!preApplySnapshot_) {
        activeSceneID_.reset();
        activeSceneName_.reset();
        return;
    }
    const Layout snapshot = *preApplySnapshot_;
    isSettling_ = true;
    std::vector<AXWindow> fullScreenWindows = std::exchange(exitedFullScreen_, {});
    unminimizeClearedWindows(std::exchange(minimizedByStage_, {}));

    for (const RunningApplication& app : platform_.workspace.runningApplications()) {
        if (app.isHidden && app.bundleIdentifier && closedBundles_.count(*app.bundleIdentifier))
            platform_.workspace.unhide(app.pid);
    }
    for (const std::string& bundleID : closedBundles_) {
        if (auto location = platform_.workspace.urlForApplication(bundleID))
            platform_.workspace.openApplication(*location, false);
    }

    const RestoreReport report = engine_->apply(snapshot, true, true, false);
    if (!closedBundles_.empty() || RetryGate::shouldRetry(report)) {
        Layout rest = snapshot;
        if (!report.unresolved.empty()) rest.windows = report.unresolved;
        schedulePendingPass(std::move(rest), true, 1, generation_);
    } else {
        settleIfIdle();
    }

    if (!fullScreenWindows.empty()) reenterFullScreen(std::move(fullScreenWindows), generation_);

    AppLog::shared().log("scene reverted: " + activeSceneName_.value_or("?"));
    activeSceneID_.reset();
    activeSceneName_.reset();
    preApplySnapshot_.reset();
    closedBundles_.clear();
}

void SceneApplier::unminimizeClearedWindows(const std::vector<AXWindow>& windows) {
    for (const AXWindow& window : windows) {
        std::optional<WindowSample> now = window.sample();
        if (now && now->isMinimized) window.setMinimized(false);
    }
}

void SceneApplier::reenterFullScreen(std::vector<AXWindow> windows, std::uint64_t generation) {
    fullScreenPassActive_ = true;
    isSettling_ = true;
    std::vector<ReentryEntry> entries;
    entries.reserve(windows.size());
    for (AXWindow& window : windows) {
        std::optional<WindowSample> now = window.sample();
        if (now && now->isMinimized) window.setMinimized(false);
        entries.push_back(ReentryEntry{std::move(window), FullScreenReentryTracker()});
    }
    const Duration start = platform_.loop.now();
    std::weak_ptr<SceneApplier> weak = weak_from_this();
    platform_.loop.after(reentryPollInterval,
                         [weak, entries = std::move(entries), generation, start]() mutable {
                             if (auto self = weak.lock())
                                 self->pollFullScreenReentry(std::move(entries), generation, start);
                         });
}

void SceneApplier::pollFullScreenReentry(std::vector<ReentryEntry> entries, std::uint64_t generation,
                                         Duration start) {
    if (generation_ != generation) return;
    const Duration elapsed = platform_.loop.now() - start;
    AppLog& log = AppLog::shared();

    std::vector<ReentryEntry> kept;
    for (ReentryEntry& entry : entries) {
        const std::string label = Text::inQuotes(entry.window.title);
        const FullScreenReentryTracker::Step step = entry.tracker.step(entry.window.sample(), elapsed);
        switch (step.kind) {
            case FullScreenReentryTracker::Step::Kind::wait:
                kept.push_back(std::move(entry));
                break;
            case FullScreenReentryTracker::Step::Kind::enterFullScreen:
                if (entry.window.setFullScreen(true)) {
                    kept.push_back(std::move(entry));
                } else {
                    log.log("scene revert: " + label + " refused to go back into full screen");
                }
                break;
            case FullScreenReentryTracker::Step::Kind::finished:
                if (step.isFullScreen) {
                    log.log("scene revert: put " + label + " back into full screen");
                } else {
                    log.log("scene revert: " + label + " did not go back into full screen");
                }
                break;
        }
    }

    if (!kept.empty()) {
        std::weak_ptr<SceneApplier> weak = weak_from_this();
        platform_.loop.after(reentryPollInterval,
                             [weak, kept = std::move(kept), generation, start]() mutable {
                                 if (auto self = weak.lock())
                                     self->pollFullScreenReentry(std::move(kept), generation, start);
                             });
        return;
    }
    fullScreenPassActive_ = false;
    settleIfIdle();
}

}  // namespace ordalux
