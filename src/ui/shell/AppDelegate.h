#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panel/PanelModel.h"
#include "core/async/MainLoop.h"
#include "core/model/KeyNames.h"
#include "platform/Application.h"
#include "ui/onboarding/OnboardingWindowController.h"

class QMenuBar;
class QObject;

namespace ordalux {

class Analytics;
class AppController;
class PermissionCenter;
class Prefs;
class UpdaterCenter;

// The menu-bar item with its panel, as the delegate holds it.
class MenuBarItem {
  public:
    virtual ~MenuBarItem() = default;
    virtual void closePanel() = 0;
    // The user clicks the item: the panel opens, or closes when it is open.
    virtual void click() = 0;
    virtual bool isPanelOpen() const = 0;
};

// Owns what lives for the whole run (the panel model, the menu-bar item with its panel, the
// onboarding window controller, the controller), starts it in a fixed order once the
// application has launched, installs the main menu and reports the quit. Main thread only.
class AppDelegate final : public std::enable_shared_from_this<AppDelegate> {
  public:
    struct Services {
        MainLoop& loop;
        Application& application;
        Prefs& prefs;
        PermissionCenter& permission;
        Analytics* analytics = nullptr;  // none: usage analytics is off
        // True when the program is being moved and relaunched; empty: there is nothing to
        // guard (on Linux the program is installed by the package manager).
        std::function<bool()> runInstallGuard;
        std::function<std::shared_ptr<UpdaterCenter>()> makeUpdater;
        std::function<std::unique_ptr<MenuBarItem>(PanelModel&)> makeStatusItem;
        // Makes and starts the controller on the panel model.
        std::function<std::shared_ptr<AppController>(PanelModel&)> makeController;
        // The first-run window's controller; the welcome window when none is given.
        std::unique_ptr<OnboardingWindowController> onboarding;
        // What the welcome window's permission page uses: the guided grant, and the
        // desktop's reduce-motion setting (none: motion is not reduced).
        std::function<void()> grantAccessibility;
        std::function<bool()> reduceMotion;
        KeyNameStyle keyNames = KeyNameStyle::symbols;  // how the welcome window names hot keys
    };

    static std::shared_ptr<AppDelegate> create(Services services);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The start-up, once the application has launched.
    void didFinishLaunching();
    // Always: terminate now (logout, shutdown and an update install included).
    bool shouldTerminate() const { return true; }
    // Reports the quit to analytics; runs once however many ways the quit arrives.
    void willTerminate();
    // Asks the application to quit through its normal termination.
    void requestQuit();
    // Connects the delegate to the running Qt application: its quit, and the end of the
    // desktop session, both end in willTerminate.
    void attachToQtApplication();

    // The main menu: "Ordalux" and "Edit", each action named by its selector ("hide:", …).
    static std::unique_ptr<QMenuBar> makeMainMenu();

    MenuBarItem* statusItem() const { return statusItem_.get(); }
    const std::shared_ptr<AppController>& controller() const { return controller_; }
    OnboardingWindowController& onboarding() const { return *onboarding_; }
    PanelModel& panelModel() { return panelModel_; }
    QMenuBar* mainMenu() const { return mainMenu_.get(); }
    UpdaterCenter* updater() const { return updater_.get(); }
    bool hasTerminated() const { return terminated_; }

  private:
    struct Passkey {};

  public:
    explicit AppDelegate(Passkey, Services services);

  private:
    void installMainMenu();
    void perform(const std::string& selector);
    void hideOwnWindows(bool keepActive);
    void showOwnWindows();

    Services services_;
    // Fields in the order the application owns them.
    std::unique_ptr<MenuBarItem> statusItem_;
    std::shared_ptr<AppController> controller_;
    std::unique_ptr<OnboardingWindowController> onboarding_;
    PanelModel panelModel_;

    std::shared_ptr<UpdaterCenter> updater_;
    std::unique_ptr<QMenuBar> mainMenu_;
    std::unique_ptr<QObject> menuShortcuts_;            // gives the menu's shortcuts to every window
    std::unique_ptr<QObject> qtContext_;                // receiver of the application's signals
    std::vector<std::function<void()>> hiddenWindows_;  // what Show All brings back
    bool terminated_ = false;
};

}  // namespace ordalux
