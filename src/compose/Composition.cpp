#include "compose/Composition.h"

#include <stdlib.h>

#include <cstdlib>
#include <iostream>

#include "app/actions/ActionEndpoint.h"
#include "app/actions/AppControllerIntents.h"
#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/editing/Editor.h"
#include "app/install/InstallGuard.h"
#include "app/layouts/PresetEnvironment.h"
#include "app/permission/AccessibilityGrant.h"
#include "app/prefs/Prefs.h"
#include "app/updates/UpdaterCenter.h"
#include "compose/CommandLine.h"
#include "compose/DemoDesk.h"
#include "core/automation/CalendarZone.h"
#include "core/base/AppLog.h"
#include "core/base/Paths.h"
#include "core/store/SaveQueue.h"
#include "engine/automation/HotKeyCenter.h"
#include "engine/spaces/MissionControlCheck.h"
#include "engine/windows/CoexistenceMonitor.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/PermissionCenter.h"
#include "platform/linux/BuildSettings.h"
#include "platform/linux/CurlAnalyticsClient.h"
#include "platform/linux/DBusActionService.h"
#include "platform/linux/EdsCalendarStore.h"
#include "platform/linux/FeedUpdateChecker.h"
#include "platform/linux/FileUserDefaults.h"
#include "platform/linux/LinuxDesktopPictures.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxWallClock.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgInstalledApplications.h"
#include "platform/qt/QtAlerts.h"
#include "platform/qt/QtOverlayHost.h"
#include "platform/qt/QtPictureDecoder.h"
#include "platform/qt/ScreenWorkAreas.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimFileSystem.h"
#include "platform/sim/SimGlobalHotKeys.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimOverlayHost.h"
#include "platform/sim/SimPermissionGuide.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWorld.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TaskbarPresence.h"
#include "ui/automation/CountdownCardView.h"
#include "ui/kit/BuildInfo.h"
#include "ui/kit/WindowShape.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/settings/DisplayLabelView.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/shell/QtApplication.h"

namespace ordalux {

namespace {

// This build's identifier among the program's builds, as the simulated desktop's own
// application carries it; on X11 the other copies see this copy under it. The other
// distribution channel's build is CoexistenceMonitor::otherBundleID.
constexpr const char* ownBundleID = "com.quorvane.ordalux.direct";

std::optional<std::filesystem::path> temporaryDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-simulated-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return std::filesystem::path(pattern);
}

}  // namespace

// A simulated desktop's own data folder: it holds nothing worth keeping once the program ends.
struct Composition::TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() {
        // The saves still queued and the log's last lines go into the folder: written first, so
        // none lands while it is being removed (a file made then keeps its folder alive).
        SaveQueue::shared().drain();
        AppLog::shared().flush();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::unique_ptr<Composition> Composition::make(MainLoop& loop, Options options, std::string* error) {
    auto composition = std::make_unique<Composition>(Passkey{}, loop, std::move(options));
    if (!composition->buildDesktop(error)) return nullptr;
    composition->buildServices();
    return composition;
}

Composition::Composition(Passkey, MainLoop& loop, Options options)
    : loop_(loop), options_(std::move(options)) {}

Composition::~Composition() {
    // The loop goes after the program, but the work it still holds refers to the program: an
    // action waiting for its scene's placement holds the controller, a late block the tray icon.
    // That work ends first, while everything it refers to is still here.
    loop_.dropPendingWork();
    if (x11_) {
        WindowShape::setX11CompositingSource(nullptr);
        ScreenWorkAreas::shared().setX11Source(nullptr);
    }
    // The calls still open are answered while their connection lives; then the delegate (with
    // the controller and the views) before what they use.
    actions_.reset();
    signals_.reset();
    delegate_.reset();
    // What the menu bar kept uses the services below (the status bar watches the wall clock).
    options_.makeStatusItem = nullptr;
    kept_.clear();
}

bool Composition::buildDesktop(std::string* error) {
    if (options_.backend == Backend::x11) {
        x11_ = makeX11Platform(loop_, "", error);
        if (!x11_) return false;
        // Shown to other copies on the display before anything asks whether one runs.
        x11_->presence().claim(ownBundleID);
        platform_.emplace(x11_->platform());
        mouse_ = &x11_->mouseMonitors();
        hotKeys_ = &x11_->hotKeys();
        // Rounded windows are shaped instead of translucent while no compositor runs.
        WindowShape::setX11CompositingSource([x11 = x11_.get()] { return x11->compositing().active(); });
        x11_->compositing().onChange = [](bool) { WindowShape::compositingChanged(); };
        // Each monitor's work area from the panels' strips on it: Qt's comes from the one work
        // area the window manager publishes for the whole desktop, wrong once there are several.
        ScreenWorkAreas::shared().setX11Source([x11 = x11_.get()] { return x11->displays().screens(); });
        x11_->displays().onVisibleFramesChange = [] { ScreenWorkAreas::shared().sourceChanged(); };
        // The desktop picture goes where the running desktop keeps it; without a desktop of
        // its own, this program paints the root window's background with Qt's image readers.
        pictureDecoder_ = std::make_unique<QtPictureDecoder>();
        x11_->rootBackground().setDecoder(pictureDecoder_.get());
        const char* currentDesktop = std::getenv("XDG_CURRENT_DESKTOP");
        desktopPictures_ =
            LinuxDesktopPictures::forDesktop(currentDesktop ? currentDesktop : "", pictureDecoder_.get());
        if (desktopPictures_) x11_->workspace().setDesktopPictures(desktopPictures_.get());
        ownInstalledApplications_ = std::make_unique<XdgInstalledApplications>();
        installedApplications_ = ownInstalledApplications_.get();
        if (options_.dataHome) Paths::setDataHomeOverride(*options_.dataHome);
        dataHome_ = Paths::dataDir();
        return true;
    }
    // A simulated desktop keeps its layouts apart from the user's real ones.
    if (options_.dataHome) {
        dataHome_ = *options_.dataHome;
    } else if (auto folder = temporaryDataHome()) {
        temporaryFolder_.reset(new TemporaryFolder{*folder});
        dataHome_ = *folder;
    } else {
        if (error) *error = "cannot create a temporary data folder";
        return false;
    }
    Paths::setDataHomeOverride(dataHome_);
    dataHome_ = Paths::dataDir();
    world_ = std::make_unique<SimWorld>(loop_);
    demoDesk_ = DemoDesk::seed(*world_);
    platform_.emplace(world_->platform());
    installedApplications_ = &world_->installedApplications();
    simMouse_ = std::make_unique<SimMouse>(*world_);
    simHotKeys_ = std::make_unique<SimGlobalHotKeys>();
    mouse_ = simMouse_.get();
    hotKeys_ = simHotKeys_.get();
    return true;
}

void Composition::buildServices() {
    const bool real = options_.backend == Backend::x11;
    const bool headless = options_.backend == Backend::headless;

    if (options_.wallClock) {
        wallClock_ = options_.wallClock;
    } else {
        // Only the real desktop has logind wait for it before a sleep; a simulated one sees
        // the sleep at wake.
        ownWallClock_ = std::make_unique<LinuxWallClock>(
            loop_, real ? LinuxWallClock::SleepNotice::logind : LinuxWallClock::SleepNotice::none);
        wallClock_ = ownWallClock_.get();
    }
    // The user's calendars on the real desktop; the service is reached only when an enabled
    // calendar trigger needs it or the user asks for calendar access.
    if (real)
        calendars_ = std::make_unique<EdsCalendarStore>(loop_, [this] { return wallClock_->zone().name(); });

    // Preferences: the user's own file on the real desktop; in memory on a simulated one.
    if (real)
        defaults_ = std::make_unique<FileUserDefaults>(FileUserDefaults::defaultLocation());
    else
        defaults_ = std::make_unique<SimUserDefaults>();
    if (headless)
        application_ = std::make_unique<SimApplication>(loop_);
    else
        application_ = std::make_unique<QtApplication>();
    // "Show icon in Dock" off keeps the program's windows out of the task bar and pager.
    if (real && x11_) {
        taskbarPresence_ = std::make_unique<X11TaskbarPresence>(x11_->connection());
        X11TaskbarPresence* presence = taskbarPresence_.get();
        QtApplication::TaskbarPresence hooks;
        hooks.beforeMap = [presence](std::uintptr_t window, bool shown) {
            presence->prepareMap(static_cast<xcb_window_t>(window), shown);
        };
        hooks.apply = [presence](std::uintptr_t window, bool shown) {
            presence->apply(static_cast<xcb_window_t>(window), shown);
        };
        static_cast<QtApplication&>(*application_).setTaskbarPresence(std::move(hooks));
    }
    if (real) {
        XdgAutostart::Entry entry;
        entry.directory = XdgAutostart::defaultDirectory();
        if (auto exe = LinuxFiles::executablePath()) entry.command = {exe->string()};
        loginItem_ = std::make_unique<XdgAutostart>(std::move(entry));
    } else {
        loginItem_ = std::make_unique<SimLoginItem>();
    }
    prefs_ = std::make_unique<Prefs>(Prefs::Services{
        .defaults = *defaults_, .application = application_.get(), .loginItem = loginItem_.get()});

    // Analytics: the relay the build names (none by default); a simulated desktop only records.
    Analytics::Settings analyticsSettings;
    analyticsSettings.appVersion = BuildInfo::version();
    AnalyticsClientFactory makeClient;
    if (real) {
        analyticsSettings.token = BuildSettings::analyticsToken();
        analyticsSettings.endpoint = BuildSettings::analyticsEndpoint();
        makeClient = CurlAnalyticsClient::factory();
    } else {
        simAnalytics_ = std::make_unique<SimAnalytics>(loop_);
        makeClient = simAnalytics_->factory();
    }
    analytics_ = std::make_unique<Analytics>(Analytics::Services{.loop = loop_,
                                                                 .defaults = *defaults_,
                                                                 .prefs = *prefs_,
                                                                 .makeClient = makeClient,
                                                                 .zone = nullptr},
                                             analyticsSettings);

    if (options_.showsAlerts && !headless)
        alerts_ = std::make_unique<QtAlerts>();
    else
        alerts_ = std::make_unique<SimAlerts>(loop_);
    if (real) {
        FeedUpdateChecker::Settings feed;
        feed.feedURL = BuildSettings::updateFeedURL();
        feed.currentVersion = BuildInfo::version();
        feed.defaults = defaults_.get();
        updates_ = std::make_unique<FeedUpdateChecker>(std::move(feed));
    } else {
        updates_ = std::make_unique<SimUpdateFramework>(loop_);
    }

    // The countdown card's windows: Qt's above the other windows; the simulation's without a screen.
    if (headless)
        overlays_ = std::make_unique<SimOverlayHost>(loop_);
    else
        overlays_ = std::make_unique<QtOverlayHost>(QtOverlayHost::Options{
            .screens = {},
            .makeView = [cards = countdownCardViews(
                             {.animate = true,
                              .reduceMotion =
                                  [workspace = &platform_->workspace] {
                                      return workspace->accessibilityDisplayShouldReduceMotion();
                                  }}),
                         labels = displayLabelViews()](const std::shared_ptr<OverlayContent>& content,
                                                       QWidget* window) -> QWidget* {
                if (QWidget* card = cards(content, window)) return card;
                return labels(content, window);
            }});

    Platform platform = *platform_;
    permission_ = PermissionCenter::create(platform.accessibility, platform.workspace);
    // Linux has no permission guide: the flow runs on the simulated one (and on X11 the
    // permission is always there, so it is never needed).
    permissionGuides_ = std::make_unique<SimPermissionGuides>(loop_);
    MouseMonitors* mouse = mouse_;
    Workspace* workspace = &platform.workspace;
    grant_ = AccessibilityGrantFlow::create(
        AccessibilityGrantFlow::Environment{.loop = loop_,
                                            .permissions = *permission_,
                                            .makeGuide = permissionGuides_->factory(),
                                            .bundlePath = LinuxFiles::executablePath().value_or("").string(),
                                            .mouseLocation = [mouse] { return mouse->mouseLocation(); },
                                            .frontmostBundleID = [workspace]() -> std::optional<std::string> {
                                                auto front = workspace->frontmostApplication();
                                                if (!front) return std::nullopt;
                                                return front->bundleIdentifier;
                                            }});
    displayWatcher_ = DisplayWatcher::create(loop_, platform.displays);
    // Addresses open with the desktop's opener on X11; the simulated desktop records them, and
    // only it has a Mission Control to check (X11 has no such setting: the row is hidden).
    if (real) {
        urls_ = &x11_->urlOpener();
    } else {
        simUrls_ = std::make_unique<SimUrlOpener>(loop_);
        urls_ = simUrls_.get();
        missionControl_ = std::make_unique<MissionControlCheck>(platform.preferences, *urls_);
    }
    if (real) {
        // Copies are ordered by their processes' start times, this one's read as the others'.
        coexistence_ = CoexistenceMonitor::create(
            loop_, platform.workspace,
            platform.processes.processStartTime(platform.workspace.currentProcessID()),
            std::string(ownBundleID));
    } else {
        coexistence_ = CoexistenceMonitor::create(loop_, platform.workspace);
    }

    const UpdaterCenter::Services updaterServices{.loop = loop_,
                                                  .framework = *updates_,
                                                  .alerts = *alerts_,
                                                  .application = *application_,
                                                  .version = BuildInfo::version(),
                                                  .environment = {}};
    delegate_ = AppDelegate::create(AppDelegate::Services{
        .loop = loop_,
        .application = *application_,
        .prefs = *prefs_,
        .permission = *permission_,
        .analytics = analytics_.get(),
        // Linux has no Applications folder to move into: the guard runs on the simulated
        // machine only, over its files, alerts and programs.
        .runInstallGuard = real ? std::function<bool()>() : [this] { return runSimulatedInstallGuard(); },
        .makeUpdater = [updaterServices] { return UpdaterCenter::create(updaterServices); },
        .makeStatusItem = [this](PanelModel& panel) -> std::unique_ptr<MenuBarItem> {
            return options_.makeStatusItem ? options_.makeStatusItem(*this, panel) : nullptr;
        },
        .makeController = [this](PanelModel& panel) { return makeController(panel); },
        .onboarding = nullptr,
        .grantAccessibility =
            [grant = std::weak_ptr<AccessibilityGrantFlow>(grant_)] {
                if (auto flow = grant.lock()) flow->begin();
            },
        .reduceMotion = [workspace] { return workspace->accessibilityDisplayShouldReduceMotion(); },
        .keyNames = keyNameStyle(),
    });

    if (options_.servesActions && !headless) serveActions();

    if (options_.handleSignals && !headless) {
        std::weak_ptr<AppDelegate> weak = delegate_;
        signals_ = std::make_unique<TerminationSignals>(loop_, [weak](int) {
            if (auto delegate = weak.lock()) delegate->requestQuit();
        });
    }
}

bool Composition::runSimulatedInstallGuard() {
    if (!simFiles_) {
        simFiles_ = std::make_unique<SimFileSystem>(loop_);
        simFiles_->addFolder("/Applications");
        simFiles_->addFolder(simulatedHome);
        simFiles_->addBundle(options_.simulatedBundlePath, BuildInfo::version());
        simProcesses_ = std::make_unique<SimProcessRunner>(loop_);
    }
    InstallGuard guard(InstallGuard::Services{.defaults = *defaults_,
                                              .files = *simFiles_,
                                              .processes = *simProcesses_,
                                              .alerts = *alerts_,
                                              .application = *application_},
                       options_.simulatedBundlePath, simulatedHome);
    return guard.runIfNeeded();
}

bool Composition::pausedForAnotherCopy() { return coexistence_ && coexistence_->shouldPauseNow(); }

SimAlerts* Composition::simulatedAlerts() { return dynamic_cast<SimAlerts*>(alerts_.get()); }

void Composition::serveActions() {
    std::string why;
    bool noBus = false;
    actions_ = DBusActionService::start(loop_, &why, std::nullopt, &noBus);
    if (!actions_) {
        // No session bus (or the bus refused the name): the program runs without its actions.
        // Another copy holding the name is not this: the service then waits in line for it.
        AppLog::shared().log("actions: not served on the session bus (" + why + ")");
        // Nothing else tells the terminal that "ordalux action" cannot reach this copy.
        std::cerr << "ordalux: " << CommandLine::actionsOffNotice(noBus, why) << "\n";
        return;
    }
    std::weak_ptr<AppDelegate> delegate = delegate_;
    std::weak_ptr<DisplayWatcher> watcher = displayWatcher_;
    ActionEndpoint::bind(*actions_, IntentHostContext{&loop_, AppControllerIntents::lookup([delegate] {
                                                          auto owner = delegate.lock();
                                                          return owner ? owner->controller() : nullptr;
                                                      }),
                                                      [watcher] {
                                                          auto w = watcher.lock();
                                                          return w ? w->configID() : std::string();
                                                      },
                                                      storeOptions_});
}

std::shared_ptr<AppController> Composition::makeController(PanelModel& panel) {
    std::weak_ptr<AccessibilityGrantFlow> grant = grant_;
    AppController::Services services{
        .platform = *platform_,
        .prefs = *prefs_,
        .panelModel = panel,
        .wallClock = *wallClock_,
        .mouse = *mouse_,
        .displayWatcher = displayWatcher_,
        .coexistence = coexistence_,
        .permission = permission_,
        .analytics = analytics_.get(),
        .grantPermission =
            [grant] {
                if (auto flow = grant.lock()) flow->begin();
            },
        .makeSettingsWindow = [this](AppController&, EditorHook* hook) -> std::unique_ptr<SectionWindow> {
            // The hook is always the editor makeEditor below builds.
            auto* editor = dynamic_cast<Editor*>(hook);
            if (!editor) return nullptr;
            return std::make_unique<SettingsWindowController>(*editor, settingsEnvironment());
        },
        .makeLayoutsWindow = [this](AppController&, EditorHook* hook) -> std::unique_ptr<SectionWindow> {
            auto* editor = dynamic_cast<Editor*>(hook);
            if (!editor) return nullptr;
            return std::make_unique<LayoutsWindowController>(
                *editor, LayoutsWindowController::Environment{.prefs = *prefs_,
                                                              .defaults = *defaults_,
                                                              .application = application_.get(),
                                                              .applications = installedApplications_});
        },
        .storeOptions = storeOptions_,
        .desktopMover = {},
        .notifications = &notifications_,
        .hotKeys = HotKeyCenter::make(*hotKeys_, loop_, keyNameStyle()),
        .calendars = calendars_.get(),
        .overlays = overlays_.get(),
        .makeEditor = [this](AppController& controller) -> std::unique_ptr<EditorHook> {
            // A stamped window is named as the presets name it: the installed application's name.
            return std::make_unique<Editor>(
                controller, Editor::Services{.defaults = *defaults_,
                                             .loop = loop_,
                                             .notifications = &notifications_,
                                             .appName = [this](const std::string& bundleID) {
                                                 return PresetEnvironment(*installedApplications_,
                                                                          platform_->workspace)
                                                     .appName(bundleID);
                                             }});
        },
    };
    auto controller = AppController::create(std::move(services));
    controller->start();
    return controller;
}

SettingsEnvironment Composition::settingsEnvironment() {
    std::weak_ptr<AccessibilityGrantFlow> grant = grant_;
    const bool real = options_.backend == Backend::x11;
    return SettingsEnvironment{
        .prefs = *prefs_,
        .defaults = *defaults_,
        .loop = loop_,
        .application = application_.get(),
        .updater = [this]() -> UpdaterCenter* { return delegate_ ? delegate_->updater() : nullptr; },
        .permission = permission_.get(),
        .grantPermission =
            [grant] {
                if (auto flow = grant.lock()) flow->begin();
            },
        .missionControl = missionControl_.get(),
        .systemSettingsPages = missionControl_ != nullptr,  // both are the simulated desktop's
        .desktopMoves = world_ != nullptr,                  // so are its Desktops
        // The real desktop's checks and events go where the build says; a simulated one has both.
        .updateFeed = !real || !BuildSettings::updateFeedURL().empty(),
        .analyticsRelay = !real || !BuildSettings::analyticsEndpoint().empty(),
        .urls = urls_,
        .overlays = overlays_.get(),
    };
}

void Composition::launch() {
    delegate_->attachToQtApplication();
    delegate_->didFinishLaunching();
}

}  // namespace ordalux
