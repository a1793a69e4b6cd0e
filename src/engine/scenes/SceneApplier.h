#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/async/SerialTaskQueue.h"
#include "core/async/Task.h"
#include "core/base/Uuid.h"
#include "core/model/Layout.h"
#include "core/model/RestoreReport.h"
#include "core/model/SceneRecord.h"
#include "core/model/SceneRetryTally.h"
#include "core/spaces/DesktopMoveReport.h"
#include "core/spaces/FullScreenTrackers.h"
#include "core/spaces/StageClearTally.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "engine/windows/AXWindow.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/Platform.h"

namespace ordalux {

// Sends a scene's applications to their Desktops: the scene's assignments (bundle identifier
// as stored in the scene → Space UUID text), the scene's name for log lines, and a check the
// run asks at its check points, true once the application that queued it has been
// superseded. Never fails; gives one report per application it reached, in its own order.
// The applier keeps a copy of the callable for as long as a run lasts, so whatever the
// callable holds (the mover) lives at least that long.
using DesktopMoveRun = std::function<Task<std::vector<DesktopMoveReport>>(
    std::map<std::string, std::string> assignments, std::string sceneName,
    std::function<bool()> isSuperseded)>;

// Applies a saved scene to the live desk and can revert the last application: records the
// desk, clears the stage, quits the other applications, sets the desktop picture, opens
// and unhides the scene's applications, places the windows through the restore engine,
// retries the windows that were not there yet, and hands the Desktop assignments to the
// Desktop mover, one scene after the other.
//
// Everything runs on the main loop. An application runs synchronously up to its first
// wait; every later step holds the applier weakly and first checks that no newer
// application, revert or cancel came in between (the generation counter).
class SceneApplier final : public std::enable_shared_from_this<SceneApplier> {
  public:
    using Completion = std::function<void(const RestoreReport&)>;

    // The stage delay the owner passes for staged (triggered) applications.
    static constexpr Duration stageDelay = std::chrono::seconds(1);
    static constexpr Duration exitPollInterval = std::chrono::milliseconds(250);
    static constexpr Duration retryPassInterval = std::chrono::milliseconds(800);
    static constexpr int maxRetryPasses = 5;
    static constexpr Duration reentryPollInterval = std::chrono::milliseconds(250);

    // `displayWatcher` gives the desk's configuration ID (the scene's own when null); `desktopMover` carries
    // out Desktop assignments (none are carried out when empty).
    static std::shared_ptr<SceneApplier> create(Platform platform, std::shared_ptr<RestoreEngine> engine,
                                                std::shared_ptr<SceneStore> scenes,
                                                std::shared_ptr<UsageStore> usage,
                                                std::shared_ptr<DisplayWatcher> displayWatcher = nullptr,
                                                DesktopMoveRun desktopMover = {});

    SceneApplier(const SceneApplier&) = delete;
    SceneApplier& operator=(const SceneApplier&) = delete;

    // ----- Set by the owner -----

    // Closes the program's own windows and panel; called inside `apply`, before it returns.
    std::function<void()> onCleanOwnSurfaces;
    // Whether moving applications between Desktops is switched on.
    std::function<bool()> desktopsEnabled = [] { return false; };
    // One call per Desktop-move report, also for a superseded application.
    std::function<void(const DesktopMoveReport&)> onDesktopMove;
    // The retry passes of an application are over; once per tally.
    std::function<void(const SceneRetryTally&, bool canceled)> onRetriesFinished;

    // ----- Operations -----

    // Applies the scene. The completion gets the placement report at most once, possibly
    // before this returns; never when the application is superseded or the applier gone.
    void apply(const SceneRecord& scene, bool alsoRestoreSize, std::optional<Duration> stageDelay,
               Completion completion);
    // The same without a stage delay; the placement report when it came before returning,
    // otherwise an empty report with one "pending: " note.
    RestoreReport apply(const SceneRecord& scene, bool alsoRestoreSize);

    // Ends the current retry tally (as canceled), supersedes every deferred step and clears
    // the busy flags.
    void cancelPendingPasses();
    // Puts the desk back as it was before the last application, when that is still known;
    // afterwards no scene is active.
    void revertLast();

    // ----- State -----

    const std::optional<Uuid>& activeSceneID() const { return activeSceneID_; }
    const std::optional<std::string>& activeSceneName() const { return activeSceneName_; }
    // Windows are still being moved by an application, its waits, retry passes or Desktop
    // moves, or by a revert.
    bool isSettling() const { return isSettling_; }

  private:
    struct Passkey {};

  public:
    SceneApplier(Passkey, Platform platform, std::shared_ptr<RestoreEngine> engine,
                 std::shared_ptr<SceneStore> scenes, std::shared_ptr<UsageStore> usage,
                 std::shared_ptr<DisplayWatcher> displayWatcher, DesktopMoveRun desktopMover);

  private:
    // A window that was asked to leave full screen.
    struct PendingFullScreenExit {
        AXWindow window;
        std::string appName;
        FullScreenExitTracker tracker;
    };

    // What one application carries through its steps.
    struct Run {
        SceneRecord scene;
        std::set<std::string> sceneBundles;
        StageClearTally tally;
        bool cleared = false;
        std::uint64_t generation = 0;
        std::vector<PendingFullScreenExit> pendingExits;
        bool alsoRestoreSize = false;
        std::optional<Duration> stageDelay;
        Completion completion;
    };

    // A window that a revert puts back into full screen.
    struct ReentryEntry {
        AXWindow window;
        FullScreenReentryTracker tracker;
    };

    void finishRetryTally(bool canceled);
    Layout snapshotDesk(const SceneRecord& scene);
    void clearStage(Run& run);
    void closeOtherApps(Run& run);
    void setWallpaper(const std::string& path);
    void scheduleExitPoll(std::shared_ptr<Run> run, Duration start);
    void pollFullScreenExits(const std::shared_ptr<Run>& run, Duration start);
    void stageStep(const std::shared_ptr<Run>& run);
    void bringSceneIn(const std::shared_ptr<Run>& run);
    void launchAndUnhide(const Run& run);
    RestoreReport placeSceneWindows(Run& run);
    void desktopStep(const Run& run, const RestoreReport& report);
    static Task<void> runDesktopStep(std::weak_ptr<SceneApplier> weak, DesktopMoveRun mover,
                                     std::map<std::string, std::string> assignments, std::string sceneName,
                                     std::uint64_t generation, RestoreReport report, Completion completion);

    void schedulePendingPass(Layout layout, bool alsoRestoreSize, int attempt, std::uint64_t generation);
    void runPendingPass(const Layout& layout, bool alsoRestoreSize, int attempt, std::uint64_t generation);
    void reenterFullScreen(std::vector<AXWindow> windows, std::uint64_t generation);
    void pollFullScreenReentry(std::vector<ReentryEntry> entries, std::uint64_t generation, Duration start);
    void unminimizeClearedWindows(const std::vector<AXWindow>& windows);

    // Clears `isSettling` when nothing is left that moves windows: no retry pass, no
    // full-screen poll and no Desktop run queued or running.
    void settleIfIdle();

    Platform platform_;
    std::shared_ptr<RestoreEngine> engine_;
    std::shared_ptr<SceneStore> scenes_;
    std::shared_ptr<UsageStore> usage_;
    std::shared_ptr<DisplayWatcher> displayWatcher_;
    std::uint64_t generation_ = 0;
    std::optional<Uuid> activeSceneID_;
    std::optional<std::string> activeSceneName_;
    bool isSettling_ = false;
    std::optional<Layout> preApplySnapshot_;
    std::set<std::string> closedBundles_;
    std::optional<SceneRetryTally> retryTally_;
    DesktopMoveRun desktopMover_;
    bool pendingPassActive_ = false;
    std::shared_ptr<SerialTaskQueue> desktopMoves_;
    bool fullScreenPassActive_ = false;
    std::vector<AXWindow> exitedFullScreen_;
    // The windows that stage clearing minimized (not those taken out of full screen), for
    // the revert to bring back: the pre-apply snapshot lists only windows that were on
    // screen, so it cannot bring back the others.
    std::vector<AXWindow> minimizedByStage_;
};

}  // namespace ordalux
