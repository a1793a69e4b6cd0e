#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/automation/TriggerStore.h"
#include "core/model/DisplayInfo.h"
#include "core/model/LearnGate.h"
#include "core/model/RestoreReport.h"
#include "core/store/AppRuleStore.h"
#include "core/store/JSONStore.h"
#include "core/store/LayoutStore.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "engine/scenes/SceneApplier.h"
#include "engine/windows/CoexistenceMonitor.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/LaunchPlacement.h"
#include "engine/windows/LiveSnapMonitor.h"
#include "engine/windows/PermissionCenter.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/StashController.h"
#include "platform/MouseMonitors.h"
#include "platform/Platform.h"
#include "platform/WallClock.h"

namespace ordalux {

class Analytics;
class NotificationCenter;
class PanelModel;
class Prefs;

// A window the controller opens on request (Settings, Layouts); built by a later part of the
// program, handed in as a factory and made on first use.
class SectionWindow {
  public:
    virtual ~SectionWindow() = default;
    // Shows the window, on the given section when one is named.
    virtual void show(const std::optional<std::string>& section) = 0;
};

// The one object that owns the stores, engines, watchers and timers of the running program
// and turns each event into an action. Main thread only. Made with create(), then start()
// wires it: every callback it hands out holds it weakly and does nothing once it is gone.
class AppController final : public std::enable_shared_from_this<AppController> {
  public:
    static constexpr Duration learnInterval = seconds(90);
    static constexpr Duration learnTolerance = seconds(15);

    struct Services {
        Platform platform;
        Prefs& prefs;
        PanelModel& panelModel;
        WallClock& wallClock;
        MouseMonitors& mouse;
        std::shared_ptr<DisplayWatcher> displayWatcher;
        std::shared_ptr<CoexistenceMonitor> coexistence;
        std::shared_ptr<PermissionCenter> permission;
        Analytics* analytics = nullptr;                 // none: usage analytics is off in this build
        std::function<void()> grantPermission;         // the guided Accessibility request
        std::function<std::unique_ptr<SectionWindow>()> makeSettingsWindow;
        std::function<std::unique_ptr<SectionWindow>()> makeLayoutsWindow;
        JSONStoreOptions storeOptions;  // where the stores keep their files
        DesktopMoveRun desktopMover;    // the scene applier's Desktop step; none: no Desktop moves
        NotificationCenter* notifications = nullptr;  // where the scene-state change is posted
    };

    // Posted after a scene placement completed, after every revert and after restore now.
    static constexpr const char* sceneStateChanged = "ordaluxSceneStateChanged";

    struct RestoreNowOutcome {
        enum class Kind { revertedScene, restored, paused, noLayout };
        Kind kind = Kind::paused;
        std::string sceneName;       // revertedScene
        std::int64_t restored = 0;   // restored: windows restored …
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

    Prefs& prefs() { return services_.prefs; }
    PanelModel& panelModel() { return services_.panelModel; }
    bool isPaused() const { return isPaused_; }
    bool isLearnTimerRunning() const { return learnTimer_.isActive(); }

    // The window fingerprint seen when the gate last said learn, with its desk.
    struct LearnedFingerprint {
        std::string configID;
        Fingerprint entries;
    };
    const std::optional<LearnedFingerprint>& lastLearnFingerprint() const { return lastLearnFingerprint_; }

  private:
    struct Passkey {};

  public:
    AppController(Passkey, Services services);

  private:
    void setPaused(bool shouldPause);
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
    bool isPaused_ = false;
    TimerHandle learnTimer_;
    std::optional<LearnedFingerprint> lastLearnFingerprint_;
    std::optional<std::uint64_t> clockObserver_;
    bool started_ = false;
};

}  // namespace ordalux
