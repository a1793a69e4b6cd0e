#include "compose/HeadlessRoad.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <vector>

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"
#include "compose/Composition.h"
#include "compose/DemoDesk.h"
#include "core/async/ManualMainLoop.h"
#include "core/base/AppLog.h"
#include "core/store/SaveQueue.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimGlobalHotKeys.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "ui/kit/Motion.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/shell/QtEvents.h"

namespace ordalux {

namespace {

class Road {
  public:
    Road(std::ostream& out, RoadMenuBar menuBar) : out_(out), menuBar(std::move(menuBar)) {}

    int run();

  private:
    void step(const std::string& title) { out_ << "\n== " << title << "\n"; }
    void note(const std::string& text) { out_ << "   " << text << "\n"; }
    // Lets the virtual clock run, with the Qt events in between, and prints the log lines
    // that were written meanwhile.
    void pass(double secondsToPass) {
        loop_.advanceSeconds(secondsToPass);
        processQtEvents();
        flushLog();
    }
    void flushLog() {
        AppLog::shared().flush();
        std::vector<std::string> lines;
        {
            std::lock_guard lock(logMutex_);
            lines.swap(logLines_);
        }
        for (const auto& line : lines) out_ << "   log  " << line << "\n";
    }
    void showWindows();
    void showPanel();
    void walkOnboarding();

    std::ostream& out_;
    ManualMainLoop loop_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
    std::unique_ptr<Composition> app_;

  public:
    RoadMenuBar menuBar;
};

void Road::showWindows() {
    SimWorld& world = *app_->world();
    for (const char* title : {"Inbox", "Draft", "notes.txt", "main.cpp", "Library"}) {
        const SimWindow* w = world.findWindow(title);
        if (w == nullptr) continue;
        char line[160];
        std::snprintf(line, sizeof line, "window %-10s at (%5.0f, %5.0f) size %4.0f x %4.0f%s", title,
                      w->frame.minX(), w->frame.minY(), w->frame.width(), w->frame.height(),
                      w->minimized ? "  (minimized)" : "");
        note(line);
    }
}

void Road::showPanel() {
    PanelModel& panel = app_->delegate().panelModel();
    out_ << "   panel:\n";
    auto row = [&](const std::string& label, const std::string& value) {
        out_ << "     " << std::left << std::setw(16) << label << value << "\n";
    };
    row("desk", panel.deskName());
    row("displays", panel.displayNames());
    row("windows", std::to_string(panel.windowCount()));
    row("permission", panel.hasPermission() ? "granted" : "missing");
    if (!panel.lastAction().empty()) row("last action", panel.lastAction());
    if (!panel.restoreNote().empty()) row("restore note", panel.restoreNote());
    if (panel.activeSceneName()) row("active scene", *panel.activeSceneName());
    if (panel.isStashed()) row("stashed", "yes");
    if (panel.isPaused()) row("paused", "yes (another copy runs)");
    std::string scenes;
    for (const auto& scene : panel.scenes()) scenes += (scenes.empty() ? "" : ", ") + scene.name;
    row("scenes", scenes.empty() ? "(none)" : scenes);
    if (menuBar.panelTexts && app_) {
        std::string shown;
        for (const auto& text : menuBar.panelTexts(*app_)) shown += (shown.empty() ? "" : " | ") + text;
        if (!shown.empty()) row("view shows", shown);
    }
}

// The welcome window of a first run, gone through as a user would: each page read, "Show me"
// pressed, the permission withdrawn and granted again, then "Done".
void Road::walkOnboarding() {
    auto* onboarding = dynamic_cast<QtOnboardingWindowController*>(&app_->delegate().onboarding());
    if (onboarding == nullptr || onboarding->window() == nullptr) {
        note("(no welcome window: onboarding was done before)");
        return;
    }
    OnboardingView& view = *onboarding->window()->view();
    auto show = [&](const std::string& what) {
        processQtEvents();
        note(what + ":");
        for (const auto& text : view.shownTexts()) out_ << "     " << text << "\n";
    };
    auto press = [&](const char* title) {
        if (!view.press(QString::fromUtf8(title))) {
            note(std::string("(no \u201c") + title + "\u201d to press)");
            return;
        }
        note(std::string("(the user pressed \u201c") + title + "\u201d)");
        processQtEvents();
    };
    note("(a fresh data folder: the welcome window \u201c" +
         onboarding->window()->windowTitle().toStdString() + "\u201d opens, " +
         std::to_string(onboarding->window()->width()) + " x " +
         std::to_string(onboarding->window()->height()) + ")");
    show("the splash");
    pass(2.2);
    show("2.2 s later, the first page");
    press("Continue");
    show("the second page");
    press("Continue");
    show("the third page");
    press("Show me");
    show("while the windows are aside");
    showWindows();
    pass(1.0);
    show("a second later, they are back");
    showWindows();

    SimWorld& world = *app_->world();
    note("(the simulated desktop withdraws the Accessibility permission)");
    world.settings.trusted = false;
    pass(1.0);
    show("within a second");
    press("Grant Accessibility");
    note("(the user turns Ordalux on in the list)");
    world.settings.trusted = true;
    pass(1.0);
    show("within a second");
    press("Done");
    pass(0.1);
    note(std::string("onboarding stored as done: ") + (app_->prefs().hasOnboarded() ? "yes" : "no") +
         "; the window is " + (onboarding->window() ? "still open" : "closed"));
}

int Road::run() {
    // Files go to a fresh folder: the simulated desk must not mix with the user's real layouts.
    std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-headless-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        out_ << "cannot create a temporary data folder\n";
        return 1;
    }
    AppLog::Options logOptions;
    logOptions.clock = [this] { return loop_.wallNow(); };
    logOptions.folder = std::filesystem::path(pattern) / "Ordalux";
    logOptions.sink = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        logLines_.push_back(line);
    };
    auto previousLog = AppLog::setShared(AppLog::make(logOptions));
    SimWallClock wallClock(loop_, CalendarZone::current());
    // However the road ends: the program (before the clock it uses), then its log, then the
    // folder they wrote in.
    struct AtEnd {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } cleanUp{[this, &previousLog, folder = std::filesystem::path(pattern)] {
        app_.reset();
        // Saves still queued land before the folder goes, not while it is being removed.
        SaveQueue::shared().drain();
        AppLog::setShared(previousLog);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }};

    const Composition::Options options{.backend = Backend::headless,
                                       .wallClock = &wallClock,
                                       .dataHome = std::filesystem::path(pattern),
                                       .handleSignals = false,
                                       .showsAlerts = false,
                                       .servesActions = true,
                                       .makeStatusItem = menuBar.makeStatusItem};
    std::string error;
    app_ = Composition::make(loop_, options, &error);
    if (!app_) {
        out_ << "cannot build the simulated desktop: " << error << "\n";
        return 1;
    }

    out_ << "Ordalux, headless, on a simulated desktop\n"
         << "There is no display, so the program runs offscreen against a simulated desktop, on a virtual\n"
         << "clock (the script lets time pass; nothing waits for real). Simulated: the displays, the\n"
         << "applications and their windows, the pointer, global hot keys, the menu-bar item, the\n"
         << "preferences (kept in memory), usage analytics (recorded, never sent) and update checks.\n"
         << "Real: the program itself (its controller, restore engine, scene applier, stores, panel)\n"
         << "and the files it writes, in " << app_->dataHome().string() << "\n"
         << "(a temporary folder, removed when the program ends).\n";

    step("Start-up: the menu-bar application launches and learns the desk; a first run greets the user");
    app_->launch();
    pass(0.1);
    walkOnboarding();
    if (auto* item = app_->delegate().statusItem()) {
        note("(the user clicks the menu-bar item: the panel opens)");
        item->click();
        pass(0.1);
    }
    showWindows();
    showPanel();

    SimWorld& world = *app_->world();
    const SimDisplay studio = app_->demoDesk()->studio;
    AppController& controller = *app_->delegate().controller();
    PanelModel& panel = app_->delegate().panelModel();

    step("The Studio Display is unplugged; the system gathers its windows on the laptop screen");
    pass(10);
    world.unplugDisplay(studio.id);
    for (const char* title : {"Inbox", "Draft", "main.cpp", "Library"}) {
        SimWindow& w = *world.findWindow(title);
        w.frame = Rect::make(100, 100, std::min(w.frame.width(), 1400.0), std::min(w.frame.height(), 850.0));
    }
    pass(2);  // the display settle delay is 1.5 s
    showWindows();
    showPanel();
    note("(a desk without a learned layout is left alone; the learn timer learns it within 90 s)");

    step("The display is plugged back in: after the settle delay the windows go back");
    pass(30);
    world.plugDisplay(studio);
    pass(2);
    showWindows();
    showPanel();

    step("A scene, \u201cFocus\u201d: the editor large on the Studio Display, the other applications hidden");
    std::optional<Layout> learned;
    for (const auto& layout : controller.layouts().allLayouts())
        if (layout.displays.size() == 2) learned = layout;
    if (!learned) {
        note("no learned layout to build the scene from");
        return 1;
    }
    SceneRecord focus;
    focus.id = Uuid::random();
    focus.configID = learned->configID;
    focus.name = "Focus";
    focus.createdAt = loop_.wallNow();
    focus.hidesOtherApps = true;
    focus.layout = *learned;
    focus.layout.layoutName = "Focus";
    std::erase_if(focus.layout.windows,
                  [](const WindowRecord& r) { return r.bundleID != "com.example.editor"; });
    for (auto& record : focus.layout.windows) {
        if (record.title == "main.cpp") record.frame = Rect::make(1532, 45, 1700, 1350);
        if (record.title == "notes.txt") record.frame = Rect::make(3252, 45, 800, 1350);
        record.displayUUID = learned->displays.size() > 1 ? learned->displays[1].uuid : record.displayUUID;
    }
    // As the Layouts window saves a scene: into the store, then the keys and the panel.
    controller.scenes().add(focus);
    controller.reloadHotKeys();
    controller.refreshPanel();
    pass(0.1);
    showPanel();

    step("The scene is applied from the panel (its row is clicked)");
    panel.onRequestClose();
    panel.onApplyScene(focus.id);
    pass(5);
    showWindows();
    showPanel();

    step("Restore now reverts the active scene");
    panel.onRequestClose();
    panel.onRestoreNow();
    pass(2);
    showWindows();
    showPanel();

    auto* keys = dynamic_cast<SimGlobalHotKeys*>(&app_->hotKeys());
    const auto combo = app_->prefs().restoreHotKey();
    step("A hot key: the restore hot key" + (combo ? " (" + combo->displayString() + ")" : std::string()) +
         " is pressed");
    world.findWindow("Inbox")->frame = Rect::make(300, 200, 900, 600);
    note("(the user drags Inbox away first)");
    if (keys && combo && !keys->live().empty()) {
        keys->press(combo->keyCode, combo->modifiers);
    } else {
        note("(this build does not register the controller's hot keys yet: the press finds no taker)");
    }
    pass(2);
    showWindows();
    showPanel();

    step("Quit from the panel: the quit is reported to analytics, then the program ends");
    app_->delegate().requestQuit();
    app_->delegate().willTerminate();  // what the event loop's end does in the windowed program
    pass(0.1);
    if (auto* analytics = app_->simulatedAnalytics()) {
        std::string names;
        for (const auto& name : analytics->eventNames()) names += (names.empty() ? "" : ", ") + name;
        note("analytics events recorded (never sent): " + (names.empty() ? std::string("none") : names));
    }
    AppLog::shared().flush();
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(app_->dataHome()))
        files += entry.path().filename().string() + " ";
    note("files written in " + app_->dataHome().string() + ": " + files);
    note("(the temporary folder is removed now that the program ends)");
    flushLog();
    return 0;
}

}  // namespace

int runHeadlessRoad(std::ostream& out, RoadMenuBar menuBar) {
    // Nobody watches the headless run, and Qt's animation clock does not follow the virtual one.
    const bool wasInstant = Motion::instant();
    Motion::setInstant(true);
    Road road(out, std::move(menuBar));
    const int status = road.run();
    Motion::setInstant(wasInstant);
    return status;
}

}  // namespace ordalux
