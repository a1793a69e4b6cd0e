#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/analytics/Analytics.h"
#include "app/base/NotificationCenter.h"
#include "app/controller/AppController.h"
#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "core/automation/CalendarZone.h"
#include "engine/automation/HotKeyCenter.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimCalendarStore.h"
#include "platform/sim/SimGlobalHotKeys.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimOverlayHost.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/TestDataHome.h"

namespace ordalux::controllertest {

constexpr const char* ownID = "com.quorvane.ordalux.direct";

// A Settings or Layouts window: what was asked of it.
struct FakeSectionWindow final : SectionWindow {
    struct State {
        int shows = 0;
        int orderedOut = 0;
        int broughtFront = 0;
        bool visible = false;
    };
    std::shared_ptr<State> state;
    explicit FakeSectionWindow(std::shared_ptr<State> s) : state(std::move(s)) {}
    void show(const std::optional<std::string>&) override {
        ++state->shows;
        state->visible = true;
    }
    void orderOut() override {
        ++state->orderedOut;
        state->visible = false;
    }
    bool isVisible() const override { return state->visible; }
    void orderFrontRegardless() override { ++state->broughtFront; }
};

struct CountingEditor final : EditorHook {
    int* refreshes;
    explicit CountingEditor(int* r) : refreshes(r) {}
    void refresh() override { ++*refreshes; }
};

// One running copy of the program on a simulated machine with one display and two windows.
class AppControllerTest : public ::testing::Test {
  public:
    ManualMainLoop loop;
    testsupport::TestDataHome home{[this] { return loop.wallNow(); }};
    SimWorld world{loop};
    SimWallClock clock{loop, *CalendarZone::named("Europe/Berlin")};
    SimMouse mouse{world};
    SimUserDefaults defaults;
    Prefs prefs{Prefs::Services{.defaults = defaults, .application = nullptr, .loginItem = nullptr}};
    PanelModel panel;
    NotificationCenter notifications;
    SimAnalytics analyticsService{loop};
    Analytics analytics{
        Analytics::Services{.loop = loop,
                            .defaults = defaults,
                            .prefs = prefs,
                            .makeClient = analyticsService.factory(),
                            .zone = nullptr},
        Analytics::Settings{"0123456789abcdef0123456789abcdef", "https://relay.example/track"}};
    SimGlobalHotKeys systemKeys;
    std::shared_ptr<HotKeyCenter> hotKeys = HotKeyCenter::make(systemKeys, loop);
    SimCalendarStore calendars{loop};
    CalendarStore* calendarStore = &calendars;  // the store launch() hands over
    SimOverlayHost overlays{loop};
    // Factories the composition hands in; counted so tests see what was built.
    int editorRefreshes = 0;
    // Set before launch() to build a model of the test's own instead of the counting one.
    std::function<std::unique_ptr<EditorHook>(AppController&)> makeEditor;
    // Set before launch() to give the composition its Settings and Layouts windows.
    std::shared_ptr<FakeSectionWindow::State> settingsWindow, layoutsWindow;
    DesktopMoveRun desktopMover;  // none: scenes make no Desktop moves
    JSONStoreOptions storeOptions;
    SimWindowID mailWindow = 0;
    std::shared_ptr<AppController> controller;

    AppControllerTest() {
        world.display(Rect::make(0, 0, 1920, 1080)).name("Built-in").builtin();
        world.ownApp(ownID, "Ordalux");
        world.app("com.apple.finder", "Finder");
        auto mail = world.app("com.example.mail", "Mail").window("Inbox", Rect::make(100, 100, 800, 600));
        mailWindow = mail.lastWindow();
        world.app("com.example.notes", "Notes").window("Ideas", Rect::make(900, 200, 600, 500));
    }
    ~AppControllerTest() override { controller.reset(); }

    // The analytics events sent so far with that name.
    std::vector<SimAnalytics::Event> events(const std::string& name) const {
        std::vector<SimAnalytics::Event> found;
        for (const auto& event : analyticsService.events())
            if (event.name == name) found.push_back(event);
        return found;
    }
    // A scene of the current desk that puts the mail window at `frame`.
    SceneRecord addScene(const std::string& name, const Rect& frame, const char* uuid) {
        SceneRecord scene;
        scene.id = *Uuid::fromString(uuid);
        scene.name = name;
        auto layout = controller->layouts().allLayouts().front();
        scene.configID = layout.configID;
        scene.layout = layout;
        scene.layout.windows.resize(1);
        scene.layout.windows[0].frame = frame;
        controller->scenes().add(scene);
        return scene;
    }

    // Another, older copy of the program starts while this one runs; the controller pauses.
    Pid startOlderCopy() {
        const Pid other = world.app(CoexistenceMonitor::otherBundleID, "Ordalux")
                              .launchedAt(loop.wallNow() - std::chrono::seconds(10))
                              .pid();
        world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, other);
        loop.runUntilIdle();
        return other;
    }

    void launch() {
        AppController::Services services{
            .platform = world.platform(),
            .prefs = prefs,
            .panelModel = panel,
            .wallClock = clock,
            .mouse = mouse,
            .displayWatcher = DisplayWatcher::create(loop, world),
            .coexistence = CoexistenceMonitor::create(loop, world),
            .permission = PermissionCenter::create(world, world),
            .analytics = &analytics,
            .grantPermission = {},
            .makeSettingsWindow = windowFactory(settingsWindow),
            .makeLayoutsWindow = windowFactory(layoutsWindow),
            .storeOptions = storeOptions,
            .desktopMover = desktopMover,
            .notifications = &notifications,
            .hotKeys = hotKeys,
            .calendars = calendarStore,
            .overlays = &overlays,
            .makeEditor = makeEditor ? makeEditor : [this](AppController&) -> std::unique_ptr<EditorHook> {
                return std::make_unique<CountingEditor>(&editorRefreshes);
            },
        };
        if (!analytics.isStarted()) analytics.start();
        controller = AppController::create(std::move(services));
        controller->start();
    }
    static std::function<std::unique_ptr<SectionWindow>(AppController&, EditorHook*)> windowFactory(
        std::shared_ptr<FakeSectionWindow::State> state) {
        if (!state) return {};
        return [state](AppController&, EditorHook*) { return std::make_unique<FakeSectionWindow>(state); };
    }
    std::optional<Layout> stored() {
        auto all = controller->layouts().allLayouts();
        if (all.empty()) return std::nullopt;
        return all.front();
    }
    // A second display comes and goes: the desk settles back on the first one.
    void flickerDisplays() {
        SimDisplay extra;
        extra.id = 77;
        extra.bounds = extra.visibleFrame = Rect::make(1920, 0, 1280, 800);
        world.plugDisplay(extra);
        world.unplugDisplay(extra.id);
    }
    std::size_t axReads() { return world.calls(SimCallKind::axRead).size(); }
    std::vector<std::string> logLines() { return home.logLines(); }
    std::size_t countLines(const std::string& prefix) {
        auto lines = logLines();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace ordalux::controllertest
