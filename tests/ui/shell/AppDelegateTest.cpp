#include "ui/shell/AppDelegate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "app/prefs/Prefs.h"
#include "app/updates/UpdaterCenter.h"
#include "core/async/ManualMainLoop.h"
#include "core/store/SaveQueue.h"
#include "engine/windows/CoexistenceMonitor.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/PermissionCenter.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimAnalytics.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUserDefaults.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/TestDataHome.h"
#include "ui/kit/Motion.h"
#include "ui/onboarding/OnboardingWindow.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;

// A first-run window that only counts how often it was asked to show.
class CountingOnboarding final : public OnboardingWindowController {
  public:
    explicit CountingOnboarding(int& shown) : shown_(shown) {}
    void showIfNeeded() override { ++shown_; }

  private:
    int& shown_;
};

class CountingMenuBarItem final : public MenuBarItem {
  public:
    explicit CountingMenuBarItem(int& closes) : closes_(closes) {}
    void closePanel() override { ++closes_; }
    void click() override {}
    bool isPanelOpen() const override { return false; }

  private:
    int& closes_;
};

// The delegate on a simulated machine, every step's maker recording when it ran and what it
// found already done.
class AppDelegateTest : public ::testing::Test {
  public:
    ManualMainLoop loop;
    testsupport::TestDataHome home{[this] { return loop.wallNow(); }};
    SimWorld world{loop};
    SimWallClock clock{loop, *CalendarZone::named("UTC")};
    SimMouse mouse{world};
    SimUserDefaults defaults;
    SimApplication application{loop};
    Prefs prefs{Prefs::Services{defaults, &application}};
    SimAnalytics analyticsClient{loop};
    Analytics analytics{Analytics::Services{loop, defaults, prefs, analyticsClient.factory()},
                        Analytics::Settings{}};
    SimUpdateFramework updates{loop};
    SimAlerts alerts{loop};
    std::shared_ptr<PermissionCenter> permission = PermissionCenter::create(world, world);
    std::vector<std::string> steps;
    int onboardingShown = 0;
    int panelCloses = 0;
    bool guardRelaunches = false;
    bool countsOnboarding = true;  // false: the delegate's own welcome window
    std::shared_ptr<AppDelegate> delegate;

    AppDelegateTest() {
        world.display(Rect::make(0, 0, 1920, 1080)).name("Built-in").builtin();
        world.ownApp("com.quorvane.ordalux.direct", "Ordalux");
        world.app("com.apple.finder", "Finder");
        world.app("com.example.mail", "Mail").window("Inbox", Rect::make(100, 100, 800, 600));
    }
    ~AppDelegateTest() override { delegate.reset(); }

    void launch() {
        AppDelegate::Services services{loop, application, prefs, *permission, &analytics, {},
                                       {},   {},          {},    {},          {},         {}};
        services.runInstallGuard = [this] {
            steps.push_back("guard");
            return guardRelaunches;
        };
        services.makeUpdater = [this] {
            steps.push_back(std::string("updater") + (analytics.isStarted() ? " after analytics" : "") +
                            (application.policy() ? " after policy" : ""));
            return UpdaterCenter::create({loop, updates, alerts, application, "dev", {}});
        };
        services.makeStatusItem = [this](PanelModel& panel) -> std::unique_ptr<MenuBarItem> {
            steps.push_back(std::string("status item") +
                            (panel.accessibilityGranted() ? " after permission" : ""));
            return std::make_unique<CountingMenuBarItem>(panelCloses);
        };
        services.makeController = [this](PanelModel& panel) {
            steps.push_back(std::string("controller") + (delegate->statusItem() ? " after status item" : ""));
            AppController::Services c{world.platform(),
                                      prefs,
                                      panel,
                                      clock,
                                      mouse,
                                      DisplayWatcher::create(loop, world),
                                      CoexistenceMonitor::create(loop, world),
                                      permission,
                                      &analytics,
                                      {},
                                      {},
                                      {},
                                      {},
                                      {},
                                      nullptr,
                                      {},
                                      nullptr,
                                      nullptr,
                                      {}};
            auto controller = AppController::create(std::move(c));
            controller->start();
            return controller;
        };
        if (countsOnboarding) services.onboarding = std::make_unique<CountingOnboarding>(onboardingShown);
        delegate = AppDelegate::create(std::move(services));
        delegate->didFinishLaunching();
    }
};

TEST_F(AppDelegateTest, StartsEachPartInItsOrder) {
    launch();
    EXPECT_THAT(steps, ElementsAre("guard", "updater after analytics after policy",
                                   "status item after permission", "controller after status item"));
    ASSERT_NE(delegate->mainMenu(), nullptr);
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_NE(delegate->updater(), nullptr);
    EXPECT_TRUE(delegate->panelModel().hasPermission());
    ASSERT_NE(delegate->controller(), nullptr);
    // Onboarding holds the controller without keeping it alive.
    EXPECT_EQ(delegate->onboarding().controller.lock(), delegate->controller());
    EXPECT_EQ(delegate->controller().use_count(), 1);

    // A panel action closes the panel first; once the delegate is gone the callback does nothing.
    delegate->panelModel().onRequestClose();
    EXPECT_EQ(panelCloses, 1);
    auto closeAfterwards = delegate->panelModel().onRequestClose;
    delegate.reset();
    closeAfterwards();
    EXPECT_EQ(panelCloses, 1);
}

TEST_F(AppDelegateTest, FirstRunShowsOnboardingLaterRunsPromptForAMissingPermission) {
    struct Case {
        const char* name;
        bool onboarded;
        bool trusted;
        int onboardingShown;
        int prompts;
    };
    const Case cases[] = {
        {"first run, trusted", false, true, 1, 0},
        {"first run, not trusted: onboarding asks, not the system", false, false, 1, 0},
        {"later run, trusted", true, true, 0, 0},
        {"later run, not trusted", true, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reset();
        onboardingShown = 0;
        const int promptsBefore = world.promptCount();
        prefs.setHasOnboarded(c.onboarded);
        world.settings.trusted = c.trusted;
        launch();
        EXPECT_EQ(onboardingShown, c.onboardingShown);
        EXPECT_EQ(world.promptCount() - promptsBefore, c.prompts);
        EXPECT_EQ(delegate->panelModel().accessibilityGranted(), c.trusted);
        // The controller exists either way.
        EXPECT_NE(delegate->controller(), nullptr);
    }
}

TEST_F(AppDelegateTest, AFirstRunShowsTheWelcomeWindowAndALaterRunDoesNot) {
    countsOnboarding = false;
    Motion::setInstant(true);
    launch();
    auto* onboarding = dynamic_cast<QtOnboardingWindowController*>(&delegate->onboarding());
    ASSERT_NE(onboarding, nullptr);
    ASSERT_NE(onboarding->window(), nullptr);
    EXPECT_TRUE(onboarding->window()->isVisible());
    EXPECT_EQ(onboarding->window()->windowTitle(), "Welcome to Ordalux");
    EXPECT_EQ(onboarding->window()->size(), QSize(600, 470));
    EXPECT_EQ(world.promptCount(), 0) << "onboarding asks for the permission itself";

    delegate.reset();
    prefs.setHasOnboarded(true);
    launch();
    onboarding = dynamic_cast<QtOnboardingWindowController*>(&delegate->onboarding());
    EXPECT_EQ(onboarding->window(), nullptr);
    Motion::setInstant(false);
}

TEST_F(AppDelegateTest, ARelaunchingGuardStartsNothingAndItsQuitReportsNothing) {
    guardRelaunches = true;
    launch();
    EXPECT_THAT(steps, ElementsAre("guard"));
    EXPECT_NE(delegate->mainMenu(), nullptr);  // the menu comes first
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->controller(), nullptr);
    EXPECT_FALSE(analytics.isStarted());
    EXPECT_FALSE(application.policy().has_value());
    EXPECT_EQ(onboardingShown, 0);
    EXPECT_EQ(world.promptCount(), 0);
    delegate->willTerminate();
    EXPECT_TRUE(analyticsClient.eventNames().empty());
}

TEST_F(AppDelegateTest, TheDockIconPreferenceSetsTheActivationPolicy) {
    for (bool dockIcon : {false, true}) {
        SCOPED_TRACE(dockIcon ? "Dock icon on" : "Dock icon off");
        delegate.reset();
        prefs.setShowDockIcon(dockIcon);
        launch();
        EXPECT_EQ(application.policy(), dockIcon ? ActivationPolicy::regular : ActivationPolicy::accessory);
    }
}

TEST_F(AppDelegateTest, QuittingReportsToAnalyticsOnceHoweverTheQuitArrives) {
    launch();
    analyticsClient.clear();
    QAction* quit = delegate->mainMenu()->findChild<QAction*>("terminate:");
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    EXPECT_EQ(application.count(SimApplication::Event::Kind::terminate), 1u);
    // The application's end, then the session's end, both reach the termination.
    delegate->willTerminate();
    delegate->willTerminate();
    EXPECT_THAT(analyticsClient.eventNames(), ElementsAre("app_quit"));
    EXPECT_TRUE(delegate->shouldTerminate());
}

// Quitting waits for the saves still queued: the program ends only once they are on disk.
TEST_F(AppDelegateTest, QuittingWaitsForTheQueuedSaves) {
    launch();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
    std::atomic<bool> written = false;
    SaveQueue::shared().enqueue("held save", [&] {
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        written = true;
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    std::atomic<bool> writtenAtQuit = false;
    std::thread quitting([&] {
        delegate->willTerminate();
        writtenAtQuit = written.load();
    });
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    quitting.join();
    EXPECT_TRUE(writtenAtQuit);
}

// The main menu as "menu | title | selector | shortcut" rows.
std::vector<std::string> menuRows(QMenuBar& bar) {
    std::vector<std::string> rows;
    for (QAction* top : bar.actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) {
                rows.push_back(top->text().toStdString() + " | ---");
                continue;
            }
            rows.push_back(top->text().toStdString() + " | " + item->text().toStdString() + " | " +
                           item->objectName().toStdString() + " | " +
                           item->shortcut().toString(QKeySequence::PortableText).toStdString());
        }
    }
    return rows;
}

TEST(MainMenuTest, HoldsTheProgramAndEditMenusWithTheirShortcuts) {
    auto bar = AppDelegate::makeMainMenu();
    EXPECT_THAT(menuRows(*bar),
                ElementsAre("Ordalux | Hide Ordalux | hide: | Ctrl+H",
                            "Ordalux | Hide Others | hideOtherApplications: | Ctrl+Alt+H",
                            "Ordalux | Show All | unhideAllApplications: | ", "Ordalux | ---",
                            "Ordalux | Quit Ordalux | terminate: | Ctrl+Q", "Edit | Undo | undo: | Ctrl+Z",
                            "Edit | Redo | redo: | Ctrl+Shift+Z", "Edit | ---", "Edit | Cut | cut: | Ctrl+X",
                            "Edit | Copy | copy: | Ctrl+C", "Edit | Paste | paste: | Ctrl+V",
                            "Edit | Delete | delete: | ", "Edit | Select All | selectAll: | Ctrl+A"));
}

TEST_F(AppDelegateTest, EditItemsActOnTheFocusedFieldAndHideHidesOurWindows) {
    launch();
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("draft"), &window);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    if (QApplication::focusWidget() != field) GTEST_SKIP() << "the offscreen platform gave no focus";
    auto trigger = [&](const char* selector) {
        delegate->mainMenu()->findChild<QAction*>(selector)->trigger();
    };
    trigger("selectAll:");
    trigger("delete:");
    EXPECT_EQ(field->text(), QString());
    trigger("undo:");
    EXPECT_EQ(field->text(), QStringLiteral("draft"));

    // The tray's icon is a window of its own that Hide leaves alone.
    QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    trayIcon.show();
    trigger("hide:");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(trayIcon.isVisible());
    trigger("unhideAllApplications:");
    EXPECT_TRUE(window.isVisible());

    // With no menu bar shown, the program menu's keys still work in the program's windows;
    // the text field keeps its own editing keys.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("draft"));
    QTest::keyClick(field, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace ordalux
