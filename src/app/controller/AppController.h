#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/automation/MeetingFollowUp.h"
#include "app/base/HotKeyIDs.h"
#include "app/base/SectionWindow.h"
#include "app/learning/DeskLearner.h"
#include "core/async/MainLoop.h"
#include "core/automation/CalendarFollowUp.h"
#include "core/automation/TriggerStore.h"
#include "core/base/Uuid.h"
#include "core/model/DisplayInfo.h"
#include "core/model/LearnGate.h"
#include "core/model/RestoreReport.h"
#include "core/spaces/SpaceInfo.h"
#include "core/store/AppRuleStore.h"
#include "core/store/JSONStore.h"
#include "core/store/LayoutStore.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "core/windows/SnapBackDemo.h"
#include "core/windows/ZeroMoveReason.h"
#include "engine/scenes/SceneApplier.h"
#include "engine/windows/CoexistenceMonitor.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/LaunchPlacement.h"
#include "engine/windows/LiveSnapMonitor.h"
#include "engine/windows/PermissionCenter.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/StashController.h"
#include "platform/CalendarStore.h"
#include "platform/MouseMonitors.h"
#include "platform/OverlayHost.h"
#include "platform/Platform.h"
#include "platform/WallClock.h"

namespace ordalux {

class Analytics;
class CalendarTriggerMonitor;
class HotKeyCenter;
class NotificationCenter;
class TimeTriggerScheduler;
class TriggerCountdownController;
class PanelModel;
class Prefs;

// The one object that owns the stores, engines, watchers and timers of the running program
// and turns each event into an action. Main thread only. Made with create(), then start()
// wires it: every callback it hands out holds it weakly and does nothing once it is gone.
class AppController final : public std::enable_shared_from_this<AppController> {
  public:
    static constexpr Duration learnInterval = DeskLearner::interval;
    static constexpr Duration learnTolerance = DeskLearner::tolerance;

    struct Services {
        Platform platform;
        Prefs& prefs;
        PanelModel& panelModel;
        WallClock& wallClock;
        MouseMonitors& mouse;
        std::shared_ptr<DisplayWatcher> displayWatcher;
        std::shared_ptr<CoexistenceMonitor> coexistence;
        std::shared_ptr<PermissionCenter> permission;
        Analytics* analytics = nullptr;         // none: usage analytics is off in this build
        std::function<void()> grantPermission;  // the guided Accessibility request
        // The windows get the controller and the shared model (null when there is none); the
        // controller builds the model first.
        std::function<std::unique_ptr<SectionWindow>(AppController&, EditorHook*)> makeSettingsWindow;
        std::function<std::unique_ptr<SectionWindow>(AppController&, EditorHook*)> makeLayoutsWindow;
        JSONStoreOptions storeOptions;  // where the stores keep their files
        DesktopMoveRun desktopMover;    // the scene applier's Desktop step; none: no Desktop moves
        NotificationCenter* notifications = nullptr;  // where the scene-state change is posted
        std::shared_ptr<HotKeyCenter> hotKeys;        // none: no global hot keys in this composition
        CalendarStore* calendars = nullptr;           // none: no calendars, so calendar triggers never fire
        OverlayHost* overlays = nullptr;              // none: no countdown card; triggers apply at once
        // Builds the editor shared by the Settings and Layouts windows; it must not own the controller.
        std::function<std::unique_ptr<EditorHook>(AppController&)> makeEditor;
    };

    enum class SceneApplyOutcome { started, paused, sceneMissing };

    // A global hot key the system refused at the last reload.
    using HotKeyRefusal = ordalux::HotKeyRefusal;

    // The meeting whose scene is being followed until it starts.
    using CalendarFollow = MeetingFollowUp::Follow;

    // The stage delay of a triggered application.
    static constexpr Duration triggeredStageDelay = std::chrono::seconds(1);

    // Posted after a scene placement completed, after every revert and after restore now.
    static constexpr const char* sceneStateChanged = "ordaluxSceneStateChanged";

    struct RestoreNowOutcome {
        enum class Kind { revertedScene, restored, paused, noLayout };
        Kind kind = Kind::paused;
        std::string sceneName;         // revertedScene
        std::int64_t restored = 0;     // restored: windows restored …
        std::int64_t windowCount = 0;  // … of the layout's windows
        bool operator==(const RestoreNowOutcome&) const = default;
    };

    // Opens the stores (each loads its file); nothing is wired or started yet.
    static std::shared_ptr<AppController> create(Services services);

    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;
    ~AppController();

    // The start-up wiring: engine switch, panel callbacks, display watcher, learn timer,
    // sleep and wake, the other copy, the first learning step, launch placement, the panel.
    void start();

    // One learning step: the current desk's windows become its layout when they changed.
    void learn();
    // The displays settled on a desk: put its learned layout back when that is wanted.
    void deskSettled(const std::string& configID, const std::vector<DisplayInfo>& displays);
    // Starts the repeating learn timer unless it runs.
    void startLearnTimer();
    // Hands the daily usage summary to analytics (which decides whether it is due).
    void syncUsageAnalytics();
    // Brings the panel model up to date with the desk, the permission and the scenes.
    void refreshPanel();

    // Restore now: reverts an active scene, else puts the desk's learned layout back.
    RestoreNowOutcome restoreNow(const std::string& source);
    // Reverts the last applied scene.
    void revertScene();
    // Stashes the desk or brings it back; the stashed state afterwards.
    bool toggleStash();

    // Hands the scene to the scene applier (after a 1 s stage delay when staged); `onPlaced`
    // gets the placement report once it is placed, while the controller exists.
    SceneApplyOutcome applyScene(const Uuid& id, bool staged, const std::string& source,
                                 std::function<void(const RestoreReport&)> onPlaced = {});
    // Saves the current windows as a new scene of the desk, named "Scene <n>" when no name is given.
    SceneRecord saveCurrentAsScene(std::optional<std::string> name, const std::string& source);
    SceneRecord addSceneFromCurrentWindows(const std::string& name, const std::string& source);
    // Registers the global hot keys from the preferences and the scenes (none while paused);
    // gives the combinations the system refused.
    std::vector<HotKeyRefusal> reloadHotKeys();

    // Puts the windows back where they were before the last restore (the hot key's action).
    void undoLastRestore();
    // Saves the current windows as the desk's learned layout unless the desk is busy.
    void saveLayoutNow();
    // Pushes a few windows aside and puts them back a second later. The completion runs
    // exactly once: at once when the demonstration cannot run, else after the put-back
    // (with `unavailable` and 0 when the controller is gone by then).
    using SnapBackCompletion =
        std::function<void(SnapBackDemo::Outcome, int moved, std::optional<SnapBackDemo::Blocker>)>;
    void demonstrateSnapBack(SnapBackCompletion completion);

    // Every time and calendar trigger arrives here.
    void triggerFired(const TriggerRecord& record, const std::optional<std::string>& eventTitle,
                      const std::optional<CalendarMeeting>& meeting);
    // One follow-up step for the meeting being followed.
    void followCalendarMeeting();

    // The stores.
    LayoutStore& layouts() { return *layouts_; }
    SceneStore& scenes() { return *scenes_; }
    UsageStore& usage() { return *usage_; }
    AppRuleStore& rules() { return *rules_; }
    TriggerStore& triggers() { return *triggers_; }

    // Built on first use; the has… checks never build them.
    RestoreEngine& engine();
    bool hasEngine() const { return engine_ != nullptr; }
    SceneApplier& sceneApplier();
    bool hasSceneApplier() const { return sceneApplier_ != nullptr; }
    StashController& stash();
    bool hasStash() const { return stash_ != nullptr; }
    LiveSnapMonitor& liveSnap();
    bool hasLiveSnap() const { return liveSnap_ != nullptr; }
    LaunchPlacement& launchPlacement();
    bool hasLaunchPlacement() const { return launchPlacement_ != nullptr; }
    SectionWindow* settingsWindow();
    bool hasSettingsWindow() const { return settingsWindow_ != nullptr; }
    SectionWindow* layoutsWindow();
    bool hasLayoutsWindow() const { return layoutsWindow_ != nullptr; }
    EditorHook* editor();
    bool hasEditor() const { return editor_ != nullptr; }
    TimeTriggerScheduler& timeTriggers();
    bool hasTimeTriggers() const { return timeTriggers_ != nullptr; }
    CalendarTriggerMonitor& calendarMonitor();
    bool hasCalendarMonitor() const { return calendarMonitor_ != nullptr; }
    // None when the composition has no overlay windows.
    TriggerCountdownController* triggerCountdown() { return triggerCountdown_.get(); }
    HotKeyCenter* hotKeys() { return services_.hotKeys.get(); }
    // None when usage analytics is off in this composition.
    Analytics* analytics() { return services_.analytics; }
    DisplayWatcher* displayWatcher() { return services_.displayWatcher.get(); }
    // Starts the calendar monitor when an enabled calendar trigger exists, else stops it.
    void startCalendarMonitorIfWanted();

    std::int64_t applyCount() const { return applyCount_; }
    const std::optional<CalendarFollow>& calendarFollow() const { return followUp_->current(); }

    Prefs& prefs() { return services_.prefs; }
    Workspace& workspace() { return services_.platform.workspace; }
    // The Desktops of every display as the system last wrote them; empty where there are none.
    std::vector<SpaceInfo> liveSpaces();
    MainLoop& loop() { return services_.platform.loop; }
    PanelModel& panelModel() { return services_.panelModel; }
    bool isPaused() const { return isPaused_; }
    bool isLearnTimerRunning() const { return learner_->isTimerRunning(); }

    // The window fingerprint seen when the gate last said learn, with its desk.
    using LearnedFingerprint = DeskLearner::LearnedFingerprint;
    const std::optional<LearnedFingerprint>& lastLearnFingerprint() const {
        return learner_->lastFingerprint();
    }

  private:
    struct Passkey {};

  public:
    AppController(Passkey, Services services);

  private:
    struct RetryAnalytics {
        std::string operationID;
        std::string source;
        Duration startedAt{0};
    };
    struct AwaitingRetry {
        std::string sceneName;
        std::optional<ZeroMoveReason> reason;
    };

    void setPaused(bool shouldPause);
    void sceneApplied(const RestoreReport& report, const std::string& sceneName, const std::string& source,
                      const std::function<void(const RestoreReport&)>& onPlaced);
    void retriesFinished(const SceneRetryTally& tally, bool superseded);
    void cleanOwnSurfaces();
    void putBackSnapBack(const Layout& layout, std::size_t demoCount, const SnapBackCompletion& completion);
    Layout currentLayout(const std::string& layoutName, std::vector<WindowRecord> windows) const;
    void postSceneStateChanged();
    void showOutcome(const std::string& line, bool problem);
    void handleClockChange(WallClockChange change);
    bool accessibilityUsable();
    DeskActivity deskActivity() const;
    std::string currentConfigID() const;
    std::vector<DisplayInfo> currentDisplays() const;

    Services services_;
    std::shared_ptr<LayoutStore> layouts_;
    std::shared_ptr<SceneStore> scenes_;
    std::shared_ptr<UsageStore> usage_;
    std::shared_ptr<AppRuleStore> rules_;
    std::shared_ptr<TriggerStore> triggers_;
    std::shared_ptr<RestoreEngine> engine_;
    std::shared_ptr<SceneApplier> sceneApplier_;
    std::shared_ptr<StashController> stash_;
    std::shared_ptr<LiveSnapMonitor> liveSnap_;
    std::shared_ptr<LaunchPlacement> launchPlacement_;
    std::unique_ptr<SectionWindow> settingsWindow_;
    std::unique_ptr<SectionWindow> layoutsWindow_;
    std::unique_ptr<EditorHook> editor_;
    std::shared_ptr<TriggerCountdownController> triggerCountdown_;
    std::shared_ptr<TimeTriggerScheduler> timeTriggers_;
    std::unique_ptr<CalendarStore> noCalendars_;
    std::shared_ptr<CalendarTriggerMonitor> calendarMonitor_;
    // What the meeting follow-up acts through; it shares the controller's lifetime.
    std::unique_ptr<MeetingFollowUp::Host> followUpHost_;
    std::unique_ptr<MeetingFollowUp> followUp_;
    std::int64_t applyCount_ = 0;
    std::optional<std::string> currentApplySource_;
    std::optional<RetryAnalytics> retryAnalytics_;
    std::optional<AwaitingRetry> awaitingRetryScene_;
    bool isPaused_ = false;
    std::unique_ptr<DeskLearner> learner_;
    std::optional<std::uint64_t> clockObserver_;
    bool started_ = false;
};

}  // namespace ordalux
