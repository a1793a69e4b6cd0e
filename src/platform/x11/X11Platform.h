#pragma once

#include <memory>
#include <string>

#include "core/async/MainLoop.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxProcessInfo.h"
#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Displays.h"
#include "platform/x11/X11EventPump.h"
#include "platform/x11/X11GlobalHotKeys.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11MouseMonitors.h"
#include "platform/x11/X11Presence.h"
#include "platform/x11/X11RootBackground.h"
#include "platform/x11/X11SelectionOwner.h"
#include "platform/x11/X11SyntheticInput.h"
#include "platform/x11/X11Unsupported.h"
#include "platform/x11/X11UrlOpener.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/X11XSettings.h"

namespace ordalux {

// The whole X11 desktop backend over one connection, for the composition root.
class X11Platform {
  public:
    // Connects to `displayName` ("" for $DISPLAY); null with the reason in `error` when no
    // X server answers.
    static std::unique_ptr<X11Platform> open(MainLoop& loop, const std::string& displayName,
                                             std::string* error = nullptr);

    Platform platform() {
        return Platform{loop_,          accessibility_, windowList_,
                        displays_,      workspace_,     preferenceDomains_,
                        privateSpaces_, input_,         processes_};
    }

    X11Connection& connection() { return *connection_; }
    X11EventPump& pump() { return pump_; }
    X11Windows& windows() { return windows_; }
    X11Accessibility& accessibility() { return accessibility_; }
    X11WindowList& windowList() { return windowList_; }
    X11Displays& displays() { return displays_; }
    X11Workspace& workspace() { return workspace_; }
    X11PrivateSpaces& privateSpaces() { return privateSpaces_; }
    X11PreferenceDomains& preferenceDomains() { return preferenceDomains_; }
    X11UrlOpener& urlOpener() { return urlOpener_; }
    X11SyntheticInput& input() { return input_; }
    LinuxProcessInfo& processes() { return processes_; }
    X11MouseMonitors& mouseMonitors() { return mouseMonitors_; }
    X11GlobalHotKeys& hotKeys() { return hotKeys_; }
    // Whether a compositing manager runs, as compositors come and go.
    X11SelectionOwner& compositing() { return compositing_; }
    // Whether a system tray runs, as trays come and go.
    X11SelectionOwner& systemTray() { return systemTray_; }
    // The copies of this program on the display; the workspace lists the others as running
    // applications. This copy shows itself once the composition claims its place.
    X11Presence& presence() { return presence_; }
    // The desktop's settings (reduce motion), for the workspace.
    X11XSettings& desktopSettings() { return settings_; }
    // The desktop picture where no desktop program keeps one; the workspace's setter unless
    // another is handed to it.
    X11RootBackground& rootBackground() { return rootBackground_; }

    X11Platform(MainLoop& loop, std::unique_ptr<X11Connection> connection,
                const std::string& displayName = "");

  private:
    MainLoop& loop_;
    std::unique_ptr<X11Connection> connection_;
    X11Monitors monitors_;
    X11Presence presence_;
    X11XSettings settings_;
    X11Windows windows_;
    X11Accessibility accessibility_;
    X11WindowList windowList_;
    X11Displays displays_;
    X11Workspace workspace_;
    X11PrivateSpaces privateSpaces_;
    X11PreferenceDomains preferenceDomains_;
    X11UrlOpener urlOpener_;
    X11SyntheticInput input_;
    LinuxProcessInfo processes_;
    X11MouseMonitors mouseMonitors_;
    X11GlobalHotKeys hotKeys_;
    X11SelectionOwner compositing_;
    X11SelectionOwner systemTray_;
    X11RootBackground rootBackground_;
    X11EventPump pump_;  // last: it dispatches to everything above
};

// The factory the composition root calls on an X11 session.
std::unique_ptr<X11Platform> makeX11Platform(MainLoop& loop, const std::string& displayName = "",
                                             std::string* error = nullptr);

}  // namespace ordalux
