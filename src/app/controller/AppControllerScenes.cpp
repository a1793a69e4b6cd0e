// Applying scenes, their completion and retry reports, and new scenes from the current windows.

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/Text.h"
#include "core/model/OwnSurfaces.h"
#include "core/windows/OutcomeLines.h"
#include "engine/spaces/SpacesReader.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

AppController::SceneApplyOutcome AppController::applyScene(
    const Uuid& id, bool staged, const std::string& source,
    std::function<void(const RestoreReport&)> onPlaced) {
    if (isPaused_) return SceneApplyOutcome::paused;
    const auto scene = scenes_->scene(id);
    if (!scene) return SceneApplyOutcome::sceneMissing;

    const std::string operationID = Uuid::random().uuidString();
    if (services_.analytics) services_.analytics->trackSceneApplied(source, operationID);
    // Raised before the applier runs: a caller may note the number its application carries,
    // and the completion may come before apply returns.
    ++applyCount_;
    currentApplySource_ = source;
    MainLoop& loop = services_.platform.loop;
    const Duration startedAt = loop.now();

    // The outcome event goes out even when the controller is gone by then; everything else
    // needs the controller.
    std::weak_ptr<AppController> weak = weak_from_this();
    Analytics* analytics = services_.analytics;
    std::weak_ptr<DisplayWatcher> watcher = services_.displayWatcher;
    auto completion = [weak, analytics, watcher, &loop, operationID, source, startedAt,
                       sceneName = scene->name, onPlaced = std::move(onPlaced)](const RestoreReport& report) {
        if (analytics) {
            auto w = watcher.lock();
            analytics->trackSceneOutcome(report, source, operationID, loop.now() - startedAt,
                                         w ? w->displays() : std::vector<DisplayInfo>{});
        }
        if (auto self = weak.lock()) self->sceneApplied(report, sceneName, source, onPlaced);
    };
    sceneApplier().apply(*scene, services_.prefs.alsoRestoreSizes(),
                         staged ? std::optional<Duration>(triggeredStageDelay) : std::nullopt,
                         std::move(completion));

    retryAnalytics_ = RetryAnalytics{operationID, source, startedAt};
    currentApplySource_.reset();
    return SceneApplyOutcome::started;
}

void AppController::sceneApplied(const RestoreReport& report, const std::string& sceneName,
                                 const std::string& source,
                                 const std::function<void(const RestoreReport&)>& onPlaced) {
    const bool functional = accessibilityUsable();
    const auto reason = zeroMoveReason(report, functional);
    showOutcome(sceneLine(report, sceneName, functional), reason && reason->isProblem());

    if (functional && report.restored + report.resizeRefused == 0 &&
        report.sceneOutcome() == ScenePlacementOutcome::pending)
        awaitingRetryScene_ = AwaitingRetry{sceneName, zeroMoveReason(report, true)};
    else
        awaitingRetryScene_.reset();

    liveSnap().start();
    refreshPanel();
    postSceneStateChanged();

    if (!OwnSurfaces::dismissesLayoutsWindow(source) && layoutsWindow_ && layoutsWindow_->isVisible() &&
        !layoutsWindow_->isMiniaturized())
        layoutsWindow_->orderFrontRegardless();

    if (onPlaced) onPlaced(report);
}

void AppController::retriesFinished(const SceneRetryTally& tally, bool superseded) {
    if (awaitingRetryScene_ && !superseded) {
        const auto line =
            retryTallyLine(tally, awaitingRetryScene_->sceneName, 0, awaitingRetryScene_->reason);
        showOutcome(line, tally.remaining > 0);
        refreshPanel();
    }
    awaitingRetryScene_.reset();

    if (retryAnalytics_) {
        const auto operation = std::move(*retryAnalytics_);
        retryAnalytics_.reset();
        if (services_.analytics)
            services_.analytics->trackSceneRetries(tally, superseded, operation.source, operation.operationID,
                                                   services_.platform.loop.now() - operation.startedAt,
                                                   currentDisplays());
    }
}

void AppController::cleanOwnSurfaces() {
    if (settingsWindow_) settingsWindow_->orderOut();
    if (OwnSurfaces::dismissesLayoutsWindow(currentApplySource_) && layoutsWindow_)
        layoutsWindow_->orderOut();
    services_.panelModel.onRequestClose();
}

std::vector<SpaceInfo> AppController::liveSpaces() {
    return SpacesReader::liveSpacesIn(services_.platform.preferences);
}

SceneRecord AppController::saveCurrentAsScene(std::optional<std::string> name, const std::string& source) {
    std::string trimmed = name ? Text::trimmedOfWhiteSpace(*name) : std::string();
    if (trimmed.empty()) trimmed = "Scene " + std::to_string(scenes_->scenes(currentConfigID()).size() + 1);
    auto scene = addSceneFromCurrentWindows(trimmed, source);
    services_.panelModel.setLastAction("Scene saved");
    return scene;
}

Layout AppController::currentLayout(const std::string& layoutName, std::vector<WindowRecord> windows) const {
    Layout layout;
    layout.configID = currentConfigID();
    layout.name = layouts_->deskName(layout.configID);
    layout.layoutName = layoutName;
    layout.savedAt = services_.platform.loop.wallNow();
    layout.displays = currentDisplays();
    layout.windows = std::move(windows);
    return layout;
}

SceneRecord AppController::addSceneFromCurrentWindows(const std::string& name, const std::string& source) {
    SceneRecord scene;
    scene.id = Uuid::random();
    scene.configID = currentConfigID();
    scene.name = name;
    scene.createdAt = services_.platform.loop.wallNow();
    scene.gutter = PresetGutter::minimal;
    // An empty snapshot still makes a scene.
    scene.layout = currentLayout(name, WindowSnapshotter::snapshot(services_.platform, currentDisplays()));
    scenes_->add(scene);
    if (services_.analytics)
        services_.analytics->trackSceneCreated(source, static_cast<std::int64_t>(scene.layout.windows.size()),
                                               static_cast<std::int64_t>(scenes_->allScenes().size()));
    reloadHotKeys();
    refreshPanel();
    if (auto* model = editor()) model->refresh();
    return scene;
}

}  // namespace ordalux
