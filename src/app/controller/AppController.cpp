#include "app/controller/AppController.h"

#include <time.h>

#include <algorithm>

#include "app/analytics/Analytics.h"
#include "app/automation/TriggerCountdownController.h"
#include "app/base/NotificationCenter.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/base/AppLog.h"
#include "core/windows/OutcomeLines.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/automation/HotKeyCenter.h"
#include "engine/automation/TimeTriggerScheduler.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

namespace {

// "2026-01-01 09:30:00 +0000"
std::string utcText(Date when) {
    const time_t t = static_cast<time_t>(unixSeconds(when));
    struct tm parts {};
    gmtime_r(&t, &parts);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// The meeting follow-up's view of the controller.
class FollowUpHost final : public MeetingFollowUp::Host {
  public:
    explicit FollowUpHost(AppController& controller) : c_(controller) {}

    TriggerCountdownController* countdownCard() override { return c_.triggerCountdown(); }
    bool countdownWanted() override { return c_.prefs().triggerCountdown(); }
    int countdownSeconds() override { return static_cast<int>(c_.prefs().triggerCountdownSeconds()); }
    std::int64_t applyCount() override { return c_.applyCount(); }
    bool applyTriggeredScene(const Uuid& sceneID, std::function<void(const RestoreReport&)> placed) override {
        return c_.applyScene(sceneID, true, "trigger", std::move(placed)) ==
               AppController::SceneApplyOutcome::started;
    }
    std::optional<Uuid> activeSceneID() override {
        return c_.hasSceneApplier() ? c_.sceneApplier().activeSceneID() : std::nullopt;
    }
    bool sceneSettling() override { return c_.hasSceneApplier() && c_.sceneApplier().isSettling(); }
    CalendarTriggerMonitor& calendarMonitor() override { return c_.calendarMonitor(); }
    std::optional<std::string> sceneName(const Uuid& sceneID) override {
        const auto scene = c_.scenes().scene(sceneID);
        return scene ? std::optional<std::string>(scene->name) : std::nullopt;
    }
    void revertScene() override { c_.revertScene(); }
    void setLastAction(const std::string& text) override { c_.panelModel().setLastAction(text); }
    void refreshPanel() override { c_.refreshPanel(); }

  private:
    AppController& c_;
};

}  // namespace

std::shared_ptr<AppController> AppController::create(Services services) {
    auto controller = std::make_shared<AppController>(Passkey{}, std::move(services));
    controller->followUpHost_ = std::make_unique<FollowUpHost>(*controller);
    // The host's weak handle shares the controller's count: it expires with the controller.
    controller->followUp_ = std::make_unique<MeetingFollowUp>(
        controller->services_.platform,
        std::shared_ptr<MeetingFollowUp::Host>(controller, controller->followUpHost_.get()));
    return controller;
}

AppController::AppController(Passkey, Services services) : services_(std::move(services)) {
    const auto& options = services_.storeOptions;
    layouts_ = std::make_shared<LayoutStore>(options);
    usage_ = std::make_shared<UsageStore>(options);
    rules_ = std::make_shared<AppRuleStore>(options);
    triggers_ = std::make_shared<TriggerStore>(options);
    scenes_ = std::make_shared<SceneStore>(options);
    // The learner is the controller's own: its hooks never outlive it.
    learner_ = std::make_unique<DeskLearner>(
        services_.platform, layouts_, usage_,
        DeskLearner::Hooks{
            .mayLearn = [this] { return !isPaused_ && services_.prefs.enabled() && accessibilityUsable(); },
            .activity = [this] { return deskActivity(); },
            .configID = [this] { return currentConfigID(); },
            .displays = [this] { return currentDisplays(); },
            .learned = [this] { refreshPanel(); },
            .tick = [this] { syncUsageAnalytics(); },
        });
    if (services_.overlays) {
        triggerCountdown_ = TriggerCountdownController::make(*services_.overlays, services_.platform.displays,
                                                             services_.platform.loop);
        triggerCountdown_->setHotKeys(services_.hotKeys);
    }
}

AppController::~AppController() {
    if (clockObserver_) services_.wallClock.removeChangeObserver(*clockObserver_);
}

void AppController::start() {
    if (started_) return;
    started_ = true;
    std::weak_ptr<AppController> weak = weak_from_this();

    Prefs* prefs = &services_.prefs;
    engine().animationEnabled = [prefs] { return prefs->animateRestores(); };

    auto& panel = services_.panelModel;
    panel.onWillOpen = [weak] {
        if (auto self = weak.lock()) self->refreshPanel();
    };
    panel.onOpenSettings = [weak] {
        if (auto self = weak.lock())
            if (auto* window = self->settingsWindow()) window->show(std::nullopt);
    };
    panel.onOpenLayouts = [weak] {
        if (auto self = weak.lock())
            if (auto* window = self->layoutsWindow()) window->show(std::nullopt);
    };
    panel.onSaveScene = [weak] {
        if (auto self = weak.lock()) self->saveCurrentAsScene(std::nullopt, "panel");
    };
    panel.onRestoreNow = [weak] {
        if (auto self = weak.lock()) self->restoreNow("manual");
    };
    panel.onApplyScene = [weak](Uuid id) {
        if (auto self = weak.lock()) self->applyScene(id, false, "panel");
    };
    panel.onStash = [weak] {
        if (auto self = weak.lock()) self->toggleStash();
    };
    // The guided permission request needs no controller.
    if (services_.grantPermission) panel.onGrantPermission = services_.grantPermission;

    if (services_.displayWatcher) {
        // The stored delay, chosen in an earlier run, applies from the first display change.
        services_.displayWatcher->settleSeconds = prefs->displaySettleSeconds();
        services_.displayWatcher->onDeskSettled = [weak](const std::string& configID,
                                                         const std::vector<DisplayInfo>& displays) {
            if (auto self = weak.lock()) self->deskSettled(configID, displays);
        };
        services_.displayWatcher->start();
    }

    startLearnTimer();

    clockObserver_ = services_.wallClock.addChangeObserver([weak](WallClockChange change) {
        if (auto self = weak.lock()) self->handleClockChange(change);
    });

    if (services_.coexistence) {
        services_.coexistence->onOtherInstanceChange = [weak](bool shouldPause) {
            if (auto self = weak.lock()) self->setPaused(shouldPause);
        };
        services_.coexistence->start();
    }

    learn();
    reloadHotKeys();
    timeTriggers().reload();
    startCalendarMonitorIfWanted();
    launchPlacement().start();
    refreshPanel();
    syncUsageAnalytics();
}

RestoreEngine& AppController::engine() {
    if (!engine_) engine_ = RestoreEngine::create(services_.platform, rules_);
    return *engine_;
}

SceneApplier& AppController::sceneApplier() {
    if (!sceneApplier_) {
        engine();
        sceneApplier_ = SceneApplier::create(services_.platform, engine_, scenes_, usage_,
                                             services_.displayWatcher, services_.desktopMover);
        Prefs* prefs = &services_.prefs;
        sceneApplier_->desktopsEnabled = [prefs] { return prefs->experimentalDesktops(); };
        Analytics* analytics = services_.analytics;
        sceneApplier_->onDesktopMove = [analytics](const DesktopMoveReport& report) {
            if (analytics) analytics->trackDesktopMove(report);
        };
        std::weak_ptr<AppController> weak = weak_from_this();
        sceneApplier_->onRetriesFinished = [weak](const SceneRetryTally& tally, bool superseded) {
            if (auto self = weak.lock()) self->retriesFinished(tally, superseded);
        };
        sceneApplier_->onCleanOwnSurfaces = [weak] {
            if (auto self = weak.lock()) self->cleanOwnSurfaces();
        };
    }
    return *sceneApplier_;
}

StashController& AppController::stash() {
    if (!stash_) {
        engine();
        stash_ = StashController::create(services_.platform, engine_, usage_);
    }
    return *stash_;
}

LiveSnapMonitor& AppController::liveSnap() {
    if (!liveSnap_) {
        std::weak_ptr<AppController> weak = weak_from_this();
        liveSnap_ = LiveSnapMonitor::create(services_.platform, services_.mouse, [weak] {
            auto self = weak.lock();
            return self ? self->currentDisplays() : std::vector<DisplayInfo>{};
        });
    }
    return *liveSnap_;
}

LaunchPlacement& AppController::launchPlacement() {
    if (!launchPlacement_) {
        std::weak_ptr<DisplayWatcher> watcher = services_.displayWatcher;
        launchPlacement_ = LaunchPlacement::create(services_.platform, layouts_, rules_, [watcher] {
            auto w = watcher.lock();
            return w ? w->configID() : std::string();
        });
        std::weak_ptr<AppController> weak = weak_from_this();
        launchPlacement_->isDeskStashed = [weak] {
            auto self = weak.lock();
            return self && self->hasStash() && self->stash_->isStashed();
        };
        Prefs* prefs = &services_.prefs;
        launchPlacement_->isEnabled = [prefs] { return prefs->placeNewApps(); };
    }
    return *launchPlacement_;
}

SectionWindow* AppController::settingsWindow() {
    if (!settingsWindow_ && services_.makeSettingsWindow) {
        auto* model = editor();
        settingsWindow_ = services_.makeSettingsWindow(*this, model);
    }
    return settingsWindow_.get();
}

EditorHook* AppController::editor() {
    if (!editor_ && services_.makeEditor) editor_ = services_.makeEditor(*this);
    return editor_.get();
}

SectionWindow* AppController::layoutsWindow() {
    if (!layoutsWindow_ && services_.makeLayoutsWindow) {
        auto* model = editor();
        layoutsWindow_ = services_.makeLayoutsWindow(*this, model);
    }
    return layoutsWindow_.get();
}

void AppController::startLearnTimer() { learner_->startTimer(); }

void AppController::handleClockChange(WallClockChange change) {
    // The time triggers follow sleep and clock changes by themselves.
    if (change == WallClockChange::willSleep) {
        learner_->stopTimer();
        calendarMonitor().stop();
    } else if (change == WallClockChange::wake) {
        startLearnTimer();
        startCalendarMonitorIfWanted();
    }
}

void AppController::setPaused(bool shouldPause) {
    if (isPaused_ == shouldPause) return;
    isPaused_ = shouldPause;
    services_.panelModel.setIsPaused(shouldPause);
    reloadHotKeys();
    refreshPanel();
    if (!shouldPause) {
        AppLog::shared().log("coexistence: resuming (other channel's instance is gone)");
        learn();
    } else {
        AppLog::shared().log("coexistence: pausing (other channel's instance is active)");
    }
}

bool AppController::accessibilityUsable() {
    auto& permission = services_.permission;
    return permission && permission->hasAccessibility() && permission->axIsFunctional();
}

DeskActivity AppController::deskActivity() const {
    DeskActivity activity;
    activity.sceneIsActive = sceneApplier_ && sceneApplier_->activeSceneID().has_value();
    activity.isInFlux = (engine_ && engine_->isRestoring()) ||
                        (sceneApplier_ && sceneApplier_->isSettling()) || (stash_ && stash_->isSettling());
    activity.isStashed = stash_ && stash_->isStashed();
    return activity;
}

std::string AppController::currentConfigID() const {
    return services_.displayWatcher ? services_.displayWatcher->configID() : std::string();
}

std::vector<DisplayInfo> AppController::currentDisplays() const {
    return services_.displayWatcher ? services_.displayWatcher->displays() : std::vector<DisplayInfo>{};
}

void AppController::learn() { learner_->learn(); }

void AppController::deskSettled(const std::string& configID, const std::vector<DisplayInfo>&) {
    refreshPanel();
    auto& prefs = services_.prefs;
    if (isPaused_ || !prefs.enabled() || !prefs.restoreAutomatically() || !accessibilityUsable()) return;
    const auto layout = layouts_->layout(configID);
    if (!layout) return;
    const auto report = engine().apply(*layout, prefs.alsoRestoreSizes(), false, true);
    if (report.restored > 0) {
        usage_->record(UsageEvent::restore(report.restored - report.alreadyInPlace));
        if (services_.analytics)
            if (auto metric = RestoreMetric::from(report))
                services_.analytics->trackRestore(*metric, "automatic", currentDisplays());
    }
    const auto line = restoreLine(report, std::nullopt, true);
    const auto reason = zeroMoveReason(report, true);
    showOutcome(line, reason && reason->isProblem());
    refreshPanel();
}

void AppController::syncUsageAnalytics() {
    if (!services_.analytics) return;
    const auto& all = triggers_->all();
    const auto enabledTriggers =
        std::count_if(all.begin(), all.end(), [](const auto& t) { return t.enabled; });
    services_.analytics->trackActiveDayIfDue(
        currentDisplays(), static_cast<std::int64_t>(layouts_->allLayouts().size()),
        static_cast<std::int64_t>(scenes_->allScenes().size()), static_cast<std::int64_t>(enabledTriggers));
}

void AppController::refreshPanel() {
    auto& panel = services_.panelModel;
    const bool trusted = services_.permission && services_.permission->hasAccessibility();
    panel.setAccessibilityGranted(trusted);
    panel.setHasPermission(trusted && services_.permission->axIsFunctional());
    const auto configID = currentConfigID();
    panel.setDeskName(layouts_->deskName(configID));
    panel.setDisplays(currentDisplays());
    const auto layout = layouts_->layout(configID);
    panel.setWindowCount(layout ? static_cast<int>(layout->windows.size()) : 0);
    panel.setScenes(scenes_->scenes(configID));
    panel.setActiveSceneName(sceneApplier_ ? sceneApplier_->activeSceneName() : std::nullopt);
}

void AppController::postSceneStateChanged() {
    if (services_.notifications) services_.notifications->post(sceneStateChanged);
}

void AppController::revertScene() {
    const auto name = sceneApplier_ ? sceneApplier_->activeSceneName() : std::nullopt;
    if (!name) return;
    sceneApplier_->revertLast();
    if (liveSnap_) liveSnap_->stop();
    services_.panelModel.setLastAction("Reverted " + *name);
    refreshPanel();
    postSceneStateChanged();
}

AppController::RestoreNowOutcome AppController::restoreNow(const std::string& source) {
    using Kind = RestoreNowOutcome::Kind;
    if (isPaused_) return {Kind::paused, {}, 0, 0};
    AppLog::shared().log("restoreNow: requested (" + source + ")");
    if (sceneApplier_ && sceneApplier_->activeSceneID()) {
        AppLog::shared().log("restoreNow: reverting active scene");
        const auto name = sceneApplier_->activeSceneName().value_or("scene");
        revertScene();
        return {Kind::revertedScene, name, 0, 0};
    }
    const auto layout = layouts_->layout(currentConfigID());
    if (!layout) {
        services_.panelModel.setLastAction("No layout saved yet");
        return {Kind::noLayout, {}, 0, 0};
    }
    const auto windowCount = static_cast<std::int64_t>(layout->windows.size());
    AppLog::shared().log("restoreNow: restoring " + std::to_string(windowCount) + " windows (saved " +
                         utcText(layout->savedAt) + ")");
    auto& prefs = services_.prefs;
    const auto report = engine().apply(*layout, prefs.alsoRestoreSizes(), false, true);
    if (report.restored > 0) {
        usage_->record(UsageEvent::restore(report.restored - report.alreadyInPlace));
        if (services_.analytics)
            if (auto metric = RestoreMetric::from(report))
                services_.analytics->trackRestore(*metric, source, currentDisplays());
    }
    const bool functional = accessibilityUsable();
    const auto reason = zeroMoveReason(report, functional);
    showOutcome(restoreLine(report, windowCount, functional), reason && reason->isProblem());
    refreshPanel();
    postSceneStateChanged();
    return {Kind::restored, {}, report.restored, windowCount};
}

bool AppController::toggleStash() {
    auto& stashController = stash();
    if (!stashController.isStashed() && sceneApplier_) sceneApplier_->cancelPendingPasses();
    stashController.toggle(currentDisplays(), currentConfigID(), services_.prefs.alsoRestoreSizes());
    auto& panel = services_.panelModel;
    panel.setIsStashed(stashController.isStashed());
    panel.setLastAction(stashController.isStashed() ? "Desk stashed" : "Desk brought back");
    if (stashController.isStashed())
        liveSnap().stop();
    else if (sceneApplier_ && sceneApplier_->activeSceneID())
        liveSnap().start();
    return stashController.isStashed();
}

void AppController::showOutcome(const std::string& line, bool problem) {
    services_.panelModel.setLastAction(line);
    services_.panelModel.setRestoreNote(problem ? line : std::string());
}

}  // namespace ordalux
