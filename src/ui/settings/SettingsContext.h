#pragma once

#include <functional>

class QWidget;

namespace ordalux {

class DisplayIdentifier;
class Application;
class Editor;
class MainLoop;
class MissionControlCheck;
class OverlayHost;
class PermissionCenter;
class Prefs;
class UpdaterCenter;
class UrlOpener;
class UserDefaults;

// What the composition hands the Settings window besides the controller and the model.
// Everything outlives the window. A null pointer means the facility is not there in this
// composition; panes leave out what needs it.
struct SettingsEnvironment {
    Prefs& prefs;
    UserDefaults& defaults;  // the window's frame is kept here
    MainLoop& loop;
    Application* application = nullptr;  // activated when the window is shown
    // The update controller, made by the application delegate once it launched.
    std::function<UpdaterCenter*()> updater;
    PermissionCenter* permission = nullptr;
    std::function<void()> grantPermission;  // the guided Accessibility request
    // Null where the desktop has no Mission Control (X11): its row is hidden.
    const MissionControlCheck* missionControl = nullptr;
    // Whether the desktop has the system's settings pages that links open (the simulated one
    // does; X11 has none): rows that only lead there are hidden without them.
    bool systemSettingsPages = false;
    // Whether scenes can send applications to Desktops (the simulated desktop; X11 workspaces
    // bind no application to one): the switch for it is hidden without them.
    bool desktopMoves = false;
    // Whether this build has an update feed and an analytics relay to send to (the simulated
    // desktop has both): the automatic-check and analytics switches are hidden without them.
    bool updateFeed = false;
    bool analyticsRelay = false;
    UrlOpener* urls = nullptr;
    OverlayHost* overlays = nullptr;  // the display identification windows
};

// What a pane is built with. Panes read the editor and the preferences when they draw, and
// every edit is one of the editor's verbs.
struct SettingsPaneContext {
    Editor& editor;
    const SettingsEnvironment& environment;
    // The Settings window: the parent of the pane's sheets and confirmations.
    QWidget* window = nullptr;
    // Shows the displays' names on them; null without overlay windows.
    DisplayIdentifier* displayIdentifier = nullptr;
};

}  // namespace ordalux
