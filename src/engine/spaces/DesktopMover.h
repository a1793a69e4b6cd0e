#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/async/Task.h"
#include "core/spaces/DesktopMoveReport.h"
#include "core/spaces/SpaceInfo.h"
#include "engine/spaces/SkyLightSpaces.h"
#include "engine/spaces/SpacesReader.h"
#include "platform/Platform.h"

namespace ordalux {

// Carries out a scene's Desktop assignments. For each application sent to a Desktop it makes
// the Desktop's display show that Desktop, waits for the application to have a window, and
// assigns it to the Desktop now shown through the Options submenu of its Dock tile, so that
// the system moves its windows there; it checks that the Dock recorded the assignment, clears
// it again so the application is not left pinned, and takes back what else the press changed.
// Afterwards every display goes back to the Desktop it showed and the application that was in
// front is activated again. Every step is logged under "desktops: ".
//
// The scene applier owns one mover for the life of the program (the Dock's display numbers
// are cached in it) and runs one `run` at a time: each run is awaited inside one operation of
// the applier's serial task queue, with a callback that answers whether that scene
// application has been superseded since (its generation changed, or the applier is gone).
// `runner()` hands the run over as a plain function that keeps the mover alive.
class DesktopMover final : public std::enable_shared_from_this<DesktopMover> {
  public:
    // True once the scene application that queued the run has been superseded (or its applier
    // is gone). Asked only before the Dock wait, before each Desktop and before each
    // application, never during a move.
    using IsSuperseded = std::function<bool()>;

    static constexpr const char* stageManagerDomain = "com.apple.WindowManager";
    static constexpr const char* stageManagerKey = "GloballyEnabled";
    static constexpr Duration windowDeadline = std::chrono::seconds(6);
    static constexpr Duration windowPollInterval = std::chrono::milliseconds(250);
    // Windows narrower than this (or exactly this wide) do not count.
    static constexpr double minimumWindowWidth = 50;

    // `skyLight` is the program's one reader of the live Spaces; it outlives the mover.
    static std::shared_ptr<DesktopMover> create(Platform platform, SkyLightSpaces& skyLight);

    DesktopMover(const DesktopMover&) = delete;
    DesktopMover& operator=(const DesktopMover&) = delete;

    // Moves the applications of `assignments` (bundle identifier as the scene stores it →
    // Space UUID). Never fails: every application the run reaches gets exactly one report, in
    // the order they were made; a superseded run leaves the rest without one. `sceneName` is
    // used in log lines only.
    Task<std::vector<DesktopMoveReport>> run(std::map<std::string, std::string> assignments,
                                             std::string sceneName, IsSuperseded isSuperseded);

    using Run = std::function<Task<std::vector<DesktopMoveReport>>(
        std::map<std::string, std::string> assignments, std::string sceneName, IsSuperseded isSuperseded)>;
    // `run` of this mover, as a function that holds the mover.
    Run runner();

    // The Dock display number that last reached a Desktop of this display, if cached.
    std::optional<std::int64_t> cachedDockNumber(const std::string& displayID) const;

    // A screen and its position in the screen list.
    struct Screen {
        ScreenInfo screen;
        std::int64_t index = 0;
    };
    struct Screens {
        std::map<std::string, Screen> byUUID;  // display UUID → screen; a later duplicate wins
        std::optional<std::string> mainUUID;   // the screen whose display starts at the origin
        // The screen of a Space's display: "Main" is the main screen, anything else a UUID.
        const Screen* find(const std::string& displayID) const;
    };
    // The connected screens by display UUID; screens without a number or a UUID are left out
    // (their positions still count).
    static Screens screensByUUID(Platform& platform);

    // The application's first running instance that is not terminated, once it has finished
    // launching and has a window that counts; checked at once and every 0.25 s for 6 s.
    static Task<std::optional<RunningApplication>> waitForWindow(Platform platform, std::string bundleID);
    // Windows of the process in the whole window list (every Space, on screen or not) that
    // are at layer 0 (when a layer is given) and wider than 50 points.
    static std::int64_t windowCount(Platform& platform, Pid pid);

  private:
    struct Passkey {};

  public:
    DesktopMover(Passkey, Platform platform, SkyLightSpaces& skyLight);

  private:
    using Outcome = std::pair<DesktopMoveOutcome, std::string>;

    static Task<std::vector<DesktopMoveReport>> runTask(std::shared_ptr<DesktopMover> self,
                                                        std::map<std::string, std::string> assignments,
                                                        std::string sceneName, IsSuperseded isSuperseded);
    static Task<void> waitForDockToSettle(Platform platform);
    static Task<Outcome> move(std::shared_ptr<DesktopMover> self, std::string bundleID, SpaceInfo target,
                              std::int64_t screenIndex, std::int64_t screenCount);
    bool stageManagerEnabled();

    Platform platform_;
    SkyLightSpaces& skyLight_;
    SpacesReader reader_;
    std::map<std::string, std::int64_t> dockNumbers_;
    std::set<std::string> dockNumbersDisplays_;
};

}  // namespace ordalux
