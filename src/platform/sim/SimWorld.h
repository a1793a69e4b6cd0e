#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Geometry.h"
#include "platform/Accessibility.h"
#include "platform/Displays.h"
#include "platform/Platform.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktopEvent.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimDock.h"
#include "platform/sim/SimInstalledApplications.h"
#include "platform/sim/SimPreferenceDomains.h"
#include "platform/sim/SimPrivateSpaces.h"
#include "platform/sim/SimSpaces.h"
#include "platform/sim/SimSyntheticInput.h"
#include "platform/sim/SimWindowList.h"
#include "platform/sim/SimWorkspace.h"

namespace ordalux {

using SimWindowID = std::uint64_t;

// One window of a simulated application. Its frame is what Accessibility reads and what
// the window list shows, so a move through Accessibility shows up in both.
struct SimWindow {
    SimWindowID id = 0;
    Pid pid = 0;
    std::optional<std::string> title;  // absent: the window has no "AXTitle"
    Rect frame;
    bool minimized = false;
    bool fullScreen = false;
    std::string subrole = "AXStandardWindow";
    bool onCurrentSpace = true;       // a window on another Space is not on screen
    bool listedByAX = true;           // appears in its application's "AXWindows"
    bool refusesMove = false;         // position writes succeed but change nothing
    bool refusesResize = false;       // size writes succeed but change nothing
    std::optional<Duration> latency;  // answer time of each call; the application's when absent
    std::int64_t layer = 0;
    std::optional<double> alpha = 1.0;  // absent: the window-list entry has no alpha
    std::int64_t remoteElementID = -1;  // the ID a remote token reaches it by; -1: none
    bool closed = false;
    // A full-screen change asked through Accessibility takes effect after this long.
    Duration fullScreenTransition{0};
    // Forced answers for reads of an attribute, and error codes for writes of one.
    std::map<std::string, AXCopyResult, std::less<>> readOverrides;
    std::map<std::string, AXError, std::less<>> writeErrors;
    // The frame it takes back when it leaves full screen; set when it enters full screen.
    std::optional<Rect> windowedFrame;
    bool refusesMinimize = false;  // minimize writes succeed but change nothing
};

// One running (or quit) simulated application.
struct SimApp {
    Pid pid = 0;
    std::optional<std::string> bundleID;
    std::optional<std::string> name;
    std::optional<std::string> location;
    std::optional<Date> launchDate;
    bool hidden = false;
    ActivationPolicy policy = ActivationPolicy::regular;
    bool running = true;
    bool finishedLaunching = true;
    std::vector<SimWindowID> windows;          // in the order the application lists them
    std::optional<SimWindowID> focusedWindow;  // the first listed window when absent
    Duration latency{0};                       // answer time of each Accessibility call
    // Accessibility on this application is broken: every read and write of its elements
    // answers this error.
    std::optional<AXError> brokenWith;
    std::int64_t nextRemoteElementID = 1;
    std::map<std::string, AXCopyResult, std::less<>> readOverrides;  // on the application element
    bool refusesHide = false;                                        // a request to hide is declined
    // How long it takes to quit when asked; never when absent.
    std::optional<Duration> quitsAfter = Duration{0};
};

// An application that can be opened: where it lives and what it shows once launched.
struct SimInstalledApp {
    std::string bundleID;
    std::string name;
    std::string location;
    Duration launchDelay{0};
    std::vector<SimWindow> windowsAtLaunch;  // id and pid are filled in at launch
    Duration windowsDelay{0};                // the launch windows open this long after launch
    std::string icon{};                      // its icon name, as a desktop entry gives it
    bool noDisplay = false;                  // installed but kept out of menus and choosers
};

// One connected display. Bounds and visible frame are kept in top-left-origin global
// coordinates; the screen list shows them flipped into the toolkit's bottom-left ones.
struct SimDisplay {
    DisplayID id = 0;
    std::optional<std::string> uuid;
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    bool builtin = false;
    std::string name;
    Rect bounds;
    Rect visibleFrame;
    std::optional<ScreenInfo::DeviceValue> screenNumber;  // the display's ID unless set otherwise
};

// What the program asked of the world.
enum class SimCallKind {
    axCreateApplication,
    axRead,
    axWrite,
    axAction,
    axRemoteTokenLookup,
    axRemoteToken,
    axTrustCheck,
    windowList,
    activeDisplays,
    screens,
    registerDisplayCallback,
    runningApplications,
    urlForApplication,
    openApplication,
    reduceMotion,
    frontmostApplication,
    hide,
    unhide,
    terminate,
    setDesktopImage,
};

// One call of the program, with the virtual time it was made at.
struct SimCall {
    Duration time{0};
    SimCallKind kind = SimCallKind::axRead;
    Pid pid = 0;                        // the process the call was about, when any
    std::optional<SimWindowID> window;  // the window it was about, when any
    std::string name;                   // attribute, action, bundle identifier or location
    std::optional<AXValue> value;       // the value written
    bool flag = false;                  // prompt, activates; options for the window list
    std::uint32_t options = 0;
    AXError result = AXError::success;
};

// Settings of the world that are not about one application, window or display.
struct SimSettings {
    bool trusted = true;  // the process may use Accessibility
    bool reduceMotion = false;
    bool remoteTokenAvailable = true;
    Pid ownPID = 99;
    // Answered by the window list instead of the model, when set.
    std::optional<WindowListAnswer> windowListOverride;
    bool displayCountFails = false;
    bool displayListFails = false;
    // The display list reports at most this many, whatever room it was given.
    std::optional<std::uint32_t> displayListLimit;
    // The application that receives key events; none when unset or not running.
    std::optional<Pid> frontmostPID;
    // The application that opens https links; none when unset or not installed.
    std::optional<std::string> defaultWebBrowser;
    // This program's own application id.
    std::string ownApplicationID = "ordalux";
};

// The simulated desktop: one coherent model of applications, windows and displays behind
// every platform interface, driven by tests on the virtual clock. Timed changes are kept
// in a timeline and applied whenever the world is read or written, so they also happen
// during a blocking sleep. Every call of the program is journaled. The world is the state
// and its journal; each platform interface is a small class over it.
class SimWorld final {
  public:
    // Element IDs from here up are applications (the process ID added); below, windows.
    static constexpr std::uint64_t applicationElementBase = std::uint64_t{1} << 40;

    explicit SimWorld(MainLoop& loop);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    Platform platform() {
        return Platform{loop_,         accessibility_,  windowList_, displayInterface_, workspace_,
                        *preferences_, *privateSpaces_, *input_,     *processes_};
    }
    SimAccessibility& accessibility() { return accessibility_; }
    SimWindowList& windowList() { return windowList_; }
    SimDisplays& displays() { return displayInterface_; }
    SimWorkspace& workspace() { return workspace_; }
    SimInstalledApplications& installedApplications() { return installedApplications_; }
    // The world stands for any of its interfaces where one is asked for.
    operator Accessibility&() { return accessibility_; }
    operator WindowList&() { return windowList_; }
    operator Displays&() { return displayInterface_; }
    operator Workspace&() { return workspace_; }
    MainLoop& loop() { return loop_; }

    SimSettings settings;

    // ----- Scenario building -----

    // Adds to an application; window modifiers act on the window added last.
    class AppBuilder {
      public:
        AppBuilder(SimWorld& world, Pid pid) : world_(world), pid_(pid) {}

        AppBuilder& accessory();
        AppBuilder& prohibited();
        AppBuilder& hidden(bool value = true);
        AppBuilder& noBundleID();
        AppBuilder& noName();
        AppBuilder& location(std::string path);
        AppBuilder& launchedAt(Date date);
        AppBuilder& latency(double seconds);
        AppBuilder& answer(std::string attribute, AXCopyResult result);  // on the application element
        AppBuilder& brokenAccessibility(AXError error = AXError::cannotComplete);

        AppBuilder& window(std::string title, const Rect& frame);
        AppBuilder& untitledWindow(const Rect& frame);

        AppBuilder& minimized(bool value = true);
        AppBuilder& fullScreen(bool value = true);
        // Full screen on a Space of its own that is not shown: covers `display`, off screen,
        // and missing from "AXWindows".
        AppBuilder& fullScreenOnOtherSpace(const Rect& display);
        AppBuilder& onOtherSpace();
        AppBuilder& notListedByAX();
        AppBuilder& subrole(std::string value);
        AppBuilder& refusesMove();
        AppBuilder& refusesResize();
        AppBuilder& windowLatency(double seconds);
        AppBuilder& layer(std::int64_t value);
        AppBuilder& alpha(std::optional<double> value);
        AppBuilder& remoteID(std::int64_t value);
        AppBuilder& fullScreenTransition(double seconds);
        AppBuilder& read(std::string attribute, AXCopyResult result);
        AppBuilder& writeError(std::string attribute, AXError error);
        AppBuilder& focused();

        Pid pid() const { return pid_; }
        SimWindowID lastWindow() const { return last_; }
        SimApp& model();

      private:
        SimWindow& current();

        SimWorld& world_;
        Pid pid_;
        SimWindowID last_ = 0;
    };

    class DisplayBuilder {
      public:
        DisplayBuilder(SimWorld& world, DisplayID id) : world_(world), id_(id) {}

        DisplayBuilder& name(std::string value);
        DisplayBuilder& builtin(bool value = true);
        DisplayBuilder& uuid(std::optional<std::string> value);
        DisplayBuilder& edid(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial);
        DisplayBuilder& visible(const Rect& frame);
        DisplayBuilder& screenNumber(std::optional<ScreenInfo::DeviceValue> value);

        DisplayID id() const { return id_; }
        SimDisplay& model();

      private:
        SimWorld& world_;
        DisplayID id_;
    };

    // A running regular application (pid 0: the next free one). Its windows are stacked
    // behind every window added before them.
    AppBuilder app(std::string bundleID, std::string name, Pid pid = 0);
    // An application with the program's own process ID.
    AppBuilder ownApp(std::string bundleID, std::string name);
    // Edits an existing application.
    AppBuilder edit(Pid pid) { return AppBuilder(*this, pid); }
    // An application that is installed but not running.
    SimInstalledApp& installed(std::string bundleID, std::string name, std::string location);
    // The application's bundle is gone from disk (moved or deleted) while it may still run:
    // the workspace no longer finds a location for it.
    void uninstall(const std::string& bundleID) { installed_.erase(bundleID); }
    // A display with bounds in top-left-origin global coordinates; visible frame without a
    // 25-point menu bar unless set.
    DisplayBuilder display(const Rect& bounds);
    // A window-list entry that is no application's window, placed behind everything so far.
    void rawWindowListEntry(std::optional<WindowInfo> info, bool onScreen = true,
                            bool desktopElement = false);

    // ----- Live changes (tests act as the user or as the other applications) -----

    // Applies `change` at the given virtual time, or `delay` from now.
    void at(Duration when, std::function<void(SimWorld&)> change);
    // Inside a timed change, `delay` counts from the time that change was due.
    void afterDelay(Duration delay, std::function<void(SimWorld&)> change) {
        at((applying_ ? applyingAt_ : loop_.now()) + delay, std::move(change));
    }
    // Applies every timed change that is due now.
    void applyDue();

    SimWindow& window(SimWindowID id);
    SimApp& application(Pid pid);
    SimApp* findApplication(Pid pid);
    SimApp* findApplication(std::string_view bundleID);
    SimWindow* findWindow(std::string_view title);
    SimDisplay& display(DisplayID id);
    std::vector<SimDisplay>& displayModels() { return displays_; }
    AXElement elementOf(SimWindowID id) const { return AXElement{id}; }
    AXElement applicationElement(Pid pid) const;

    void closeWindow(SimWindowID id);
    void quit(Pid pid);
    // Launches an installed application now, with its launch windows; its process ID.
    Pid launch(const std::string& bundleID);
    // Brings a window to the front of the window list.
    void raise(SimWindowID id);

    // Calls every registered reconfiguration callback, as the system would from its own thread.
    void fireDisplayReconfiguration(DisplayID display, std::uint32_t flags);
    // Adds or removes a display, with the begin and end callbacks of a reconfiguration.
    void plugDisplay(const SimDisplay& display);
    void unplugDisplay(DisplayID id);
    // "This program became active": the observers run on the main loop.
    void activateOwnApp();
    // Posts a launch or quit notification about the application (none: a notification that
    // carries no application) to the observers, on the main loop. launch() and quit() post
    // theirs themselves.
    void postApplicationNotification(WorkspaceNotification notification, std::optional<Pid> pid);

    // ----- Journal -----
    const std::vector<SimCall>& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    std::vector<SimCall> calls(SimCallKind kind) const;
    // Writes of an attribute to one window, in order.
    std::vector<SimCall> writes(SimWindowID window, std::string_view attribute) const;
    int promptCount() const { return prompts_; }
    std::size_t displayCallbackCount() const { return displayCallbacks_.size(); }
    std::size_t applicationObserverCount() const { return applicationObservers_.size(); }

    // ----- Desktops: Spaces, the Dock, other programs' preferences, posted input -----
    // One model behind the window server's Spaces, the preference domains, the Dock's menus
    // and posted keys: a Dock press binds to the Space a display shows, a posted shortcut
    // switches the display under the pointer. Presses, posted keys, warps, switches and the
    // Dock's binding writes go into the Desktop journal with their virtual time. Process
    // start times are the applications' launch dates.
    SimPreferenceDomains& preferences() { return *preferences_; }
    SimPrivateSpaces& privateSpaces() { return *privateSpaces_; }
    SimSpaces& spaces() { return *spaces_; }
    SimDock& dock() { return *dock_; }
    SimSyntheticInput& input() { return *input_; }
    const std::vector<SimDesktopEvent>& desktopJournal() const { return desktopJournal_; }
    void clearDesktopJournal() { desktopJournal_.clear(); }
    void noteDesktopEvent(std::string what);

    // ----- The desktop picture and full-screen changes -----
    // The workspace refuses to set a picture while this is set; the pictures it set, per display.
    bool desktopImageFails = false;
    std::map<DisplayID, std::string> desktopImages;
    // Takes a window into full screen (it covers its display and keeps its frame as the
    // windowed one) or out of it (back to its windowed frame, on the current Space).
    void setWindowFullScreen(SimWindowID id, bool fullScreen);

  private:
    friend class SimAccessibility;
    friend class SimWindowList;
    friend class SimDisplays;
    friend class SimWorkspace;
    friend class SimInstalledApplications;

    std::unique_ptr<SimPreferenceDomains> preferences_;
    std::unique_ptr<SimPrivateSpaces> privateSpaces_;
    std::unique_ptr<SimSpaces> spaces_;
    std::unique_ptr<SimDock> dock_;
    std::unique_ptr<SimSyntheticInput> input_;
    std::unique_ptr<ProcessInfo> processes_;
    std::vector<SimDesktopEvent> desktopJournal_;
    void joinDesktops();
    RunningApplication runningApplicationOf(const SimApp& app) const;

    struct Slot {
        SimWindowID window = 0;  // 0: a raw entry
        std::optional<WindowInfo> raw;
        bool rawOnScreen = true;
        bool rawDesktopElement = false;
    };
    struct Change {
        std::function<void(SimWorld&)> apply;
    };

    SimWindowID addWindow(Pid pid, std::optional<std::string> title, const Rect& frame, bool atFront);
    void record(SimCall call);
    // Journals a call on an element, charges its answer time and brings the world up to date.
    void enterCall(SimCall call, Duration latency);
    void addLaunchWindows(Pid pid, const std::vector<SimWindow>& windows);

    MainLoop& loop_;
    std::map<Pid, SimApp> apps_;
    std::vector<Pid> appOrder_;
    // Every application ever started under a bundle identifier, in start order: a lookup by
    // bundle identifier (the Dock's, at every Accessibility read) must not scan all of them.
    // An application's bundle identifier is set when it starts and can only be dropped later.
    std::map<std::string, std::vector<Pid>, std::less<>> pidsByBundleID_;
    void addApplication(SimApp app);
    std::map<SimWindowID, SimWindow> windows_;
    std::vector<Slot> stacking_;  // front to back
    std::vector<SimDisplay> displays_;
    std::map<std::string, SimInstalledApp> installed_;
    std::multimap<std::pair<Duration, std::uint64_t>, Change> timeline_;
    std::uint64_t timelineSequence_ = 0;
    std::vector<DisplayReconfigurationCallback> displayCallbacks_;
    std::vector<std::function<void()>> activationObservers_;
    std::vector<SimCall> journal_;
    SimWindowID nextWindowID_ = 1;
    Pid nextPID_ = 501;
    DisplayID nextDisplayID_ = 1;
    int prompts_ = 0;
    bool applying_ = false;
    std::vector<std::pair<WorkspaceNotification, ApplicationNotificationHandler>> applicationObservers_;
    Duration applyingAt_{0};  // the due time of the timed change being applied

    SimAccessibility accessibility_{*this};
    SimWindowList windowList_{*this};
    SimDisplays displayInterface_{*this};
    SimWorkspace workspace_{*this};
    SimInstalledApplications installedApplications_{*this};
};

}  // namespace ordalux
