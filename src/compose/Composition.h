#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/NotificationCenter.h"
#include "compose/BackendChoice.h"
#include "compose/DemoDesk.h"
#include "core/async/MainLoop.h"
#include "core/model/KeyNames.h"
#include "core/store/JSONStore.h"
#include "platform/Platform.h"
#include "ui/shell/AppDelegate.h"

namespace ordalux {

class Alerts;
class Analytics;
class CalendarStore;
class CoexistenceMonitor;
class DesktopPictureSetter;
class DBusActionService;
class DisplayWatcher;
class GlobalHotKeys;
class LoginItem;
class MissionControlCheck;
class MouseMonitors;
class OverlayHost;
class PictureDecoder;
class PermissionCenter;
class AccessibilityGrantFlow;
class Prefs;
class SimAlerts;
class SimAnalytics;
class SimFileSystem;
class SimProcessRunner;
class SimPermissionGuides;
class SimUrlOpener;
struct SettingsEnvironment;
class TerminationSignals;
class UpdateFramework;
class UrlOpener;
class UserDefaults;
class WallClock;
class X11Platform;
class X11TaskbarPresence;
class InstalledApplications;

// Builds the running program for one backend: the desktop (real X11 or simulated), the
// services around it (preferences, analytics, updates, the wall clock), the controller's
// ingredients and the application delegate that starts them. The composition owns all of
// it; what it hands out lives as long as it does.
class Composition final {
  public:
    // Makes the menu-bar item on the panel model once the program starts (null: no item).
    using StatusItemFactory =
        std::function<std::unique_ptr<MenuBarItem>(Composition& program, PanelModel& panel)>;

    struct Options {
        Backend backend = Backend::x11;
        // The simulated desktop's wall clock when the loop is the virtual one (the headless
        // road); a Linux wall clock on the loop otherwise.
        WallClock* wallClock = nullptr;
        // Where the program's files go. Simulated desktops never write into the user's real
        // data: they get a fresh temporary folder when this is empty, removed with the
        // composition.
        std::optional<std::filesystem::path> dataHome;
        // Quit on SIGTERM, SIGINT and SIGHUP (the real event loop only).
        bool handleSignals = true;
        // Shows alerts as Qt message boxes; off for the headless road, whose alerts are
        // answered by the simulation.
        bool showsAlerts = true;
        // Serves the actions on the session bus (`ordalux action …`), from before the
        // controller exists; off for the headless road, which has no session of its own.
        bool servesActions = true;
        // The menu-bar item (none: the program runs without one).
        StatusItemFactory makeStatusItem;
        // Where the program lies on a simulated desktop's machine, whose files exist only in
        // memory; the move-to-Applications guard offers to move it from anywhere else.
        std::string simulatedBundlePath = "/Applications/Ordalux.app";
    };
    // The simulated machine's home folder.
    static constexpr const char* simulatedHome = "/home/user";

    // Null with the reason in `error` when the X server cannot be reached.
    static std::unique_ptr<Composition> make(MainLoop& loop, Options options, std::string* error = nullptr);
    // Ends the work the loop still holds first (its suspended tasks, its pending blocks and
    // timers), then answers the action calls still open with the quit's failure, then takes the
    // program apart. The loop must outlive the composition.
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    // The application has launched: the delegate's start-up.
    void launch();

    AppDelegate& delegate() { return *delegate_; }
    Prefs& prefs() { return *prefs_; }
    Platform platform() { return *platform_; }
    MainLoop& loop() { return loop_; }
    NotificationCenter& notifications() { return notifications_; }
    GlobalHotKeys& hotKeys() { return *hotKeys_; }
    MouseMonitors& mouse() { return *mouse_; }
    // The simulated desktop, or null on the real one.
    SimWorld* world() { return world_.get(); }
    // The applications installed on the desktop in use (the desktop entries on X11).
    InstalledApplications& installedApplications() { return *installedApplications_; }
    // The X11 desktop, or null on a simulated one.
    X11Platform* x11() { return x11_.get(); }
    // The simulated desk as it was seeded (its external display, to plug it back).
    const DemoDesk* demoDesk() const { return demoDesk_ ? &*demoDesk_ : nullptr; }
    SimAnalytics* simulatedAnalytics() { return simAnalytics_.get(); }
    // The actions service on the session bus; null when the program serves no actions.
    DBusActionService* actionService() { return actions_.get(); }
    const std::filesystem::path& dataHome() const { return dataHome_; }
    // Whether the files go to a temporary folder of the composition's own, removed with it.
    bool dataHomeIsTemporary() const { return static_cast<bool>(temporaryFolder_); }
    Backend backend() const { return options_.backend; }
    // Whether this copy pauses now for another copy of the program that runs (as its controller
    // does once launched).
    bool pausedForAnotherCopy();
    // How key combinations are named to the user: as Linux desktops name them on X11, with the
    // glyphs of the system the simulated desktop stands for otherwise.
    KeyNameStyle keyNameStyle() const {
        return options_.backend == Backend::x11 ? KeyNameStyle::linuxNames : KeyNameStyle::symbols;
    }

    // Keeps an object as long as the program runs (it goes after the delegate).
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
    WallClock& wallClock() { return *wallClock_; }
    OverlayHost& overlays() { return *overlays_; }
    // Where the program's alerts go (a record of them when the options show none).
    Alerts& alerts() { return *alerts_; }
    UrlOpener& urlOpener() { return *urls_; }
    // The addresses the simulated desktop was asked to open; null on the real one.
    SimUrlOpener* simulatedUrls() { return simUrls_.get(); }
    // The simulated machine's files and the programs it was asked to run; null on the real one.
    SimFileSystem* simulatedFiles() { return simFiles_.get(); }
    SimProcessRunner* simulatedProcesses() { return simProcesses_.get(); }
    // The alerts when the simulation answers them (no alert windows); null otherwise.
    SimAlerts* simulatedAlerts();
    // What the Settings window is built with besides the controller and the model.
    SettingsEnvironment settingsEnvironment();

    struct Passkey {};
    Composition(Passkey, MainLoop& loop, Options options);

  private:
    bool buildDesktop(std::string* error);
    void buildServices();
    void serveActions();
    // The move-to-Applications guard on the simulated machine: true when it moved the program.
    bool runSimulatedInstallGuard();
    std::shared_ptr<AppController> makeController(PanelModel& panel);

    struct TemporaryFolder;

    MainLoop& loop_;
    Options options_;
    // First of the members, so that it goes last: after everything that writes there.
    std::unique_ptr<TemporaryFolder> temporaryFolder_;
    std::filesystem::path dataHome_;
    std::unique_ptr<PictureDecoder> pictureDecoder_;
    std::unique_ptr<DesktopPictureSetter> desktopPictures_;
    std::unique_ptr<X11Platform> x11_;
    // The program's own windows in the task bar, on X11; outlives the application that uses it.
    std::unique_ptr<X11TaskbarPresence> taskbarPresence_;
    std::unique_ptr<SimWorld> world_;
    std::unique_ptr<InstalledApplications> ownInstalledApplications_;
    InstalledApplications* installedApplications_ = nullptr;
    std::optional<DemoDesk> demoDesk_;
    std::unique_ptr<MouseMonitors> simMouse_;
    std::unique_ptr<GlobalHotKeys> simHotKeys_;
    std::optional<Platform> platform_;
    MouseMonitors* mouse_ = nullptr;
    GlobalHotKeys* hotKeys_ = nullptr;

    std::unique_ptr<WallClock> ownWallClock_;
    WallClock* wallClock_ = nullptr;
    std::unique_ptr<CalendarStore> calendars_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<SimAnalytics> simAnalytics_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Alerts> alerts_;
    std::unique_ptr<UpdateFramework> updates_;
    std::unique_ptr<SimPermissionGuides> permissionGuides_;
    std::shared_ptr<PermissionCenter> permission_;
    std::shared_ptr<AccessibilityGrantFlow> grant_;
    std::shared_ptr<DisplayWatcher> displayWatcher_;
    std::shared_ptr<CoexistenceMonitor> coexistence_;
    NotificationCenter notifications_;
    std::unique_ptr<OverlayHost> overlays_;
    std::unique_ptr<SimUrlOpener> simUrls_;
    std::unique_ptr<SimFileSystem> simFiles_;
    std::unique_ptr<SimProcessRunner> simProcesses_;
    UrlOpener* urls_ = nullptr;
    std::unique_ptr<MissionControlCheck> missionControl_;
    std::vector<std::shared_ptr<void>> kept_;
    std::shared_ptr<AppDelegate> delegate_;
    std::unique_ptr<TerminationSignals> signals_;
    std::unique_ptr<DBusActionService> actions_;
    // Where the stores keep their files: the data home's defaults.
    JSONStoreOptions storeOptions_;
};

}  // namespace ordalux
