#include "platform/x11/X11Platform.h"

#include "core/base/AppLog.h"

namespace ordalux {

X11Platform::X11Platform(MainLoop& loop, std::unique_ptr<X11Connection> connection,
                         const std::string& displayName)
    : loop_(loop),
      connection_(std::move(connection)),
      monitors_(*connection_),
      presence_(*connection_),
      settings_(*connection_),
      windows_(*connection_, monitors_),
      accessibility_(windows_),
      windowList_(windows_),
      displays_(monitors_, *connection_),
      workspace_(windows_),
      input_(*connection_, monitors_),
      mouseMonitors_(*connection_, monitors_),
      hotKeys_(*connection_),
      compositing_(*connection_, "_NET_WM_CM_S",
                   "x11: the X server has no XFIXES; a compositor that starts or ends later is not noticed"),
      systemTray_(*connection_, "_NET_SYSTEM_TRAY_S",
                  "x11: the X server has no XFIXES; a system tray started later is not noticed"),
      rootBackground_(displayName),
      pump_(loop, *connection_) {
    workspace_.setDesktopPictures(&rootBackground_);
    workspace_.setPresence(&presence_);
    workspace_.setDesktopSettings(&settings_);
}

std::unique_ptr<X11Platform> X11Platform::open(MainLoop& loop, const std::string& displayName,
                                               std::string* error) {
    auto connection = X11Connection::open(displayName, error);
    if (!connection) return nullptr;
    auto platform = std::make_unique<X11Platform>(loop, std::move(connection), displayName);
    const X11Connection& x = platform->connection();
    AppLog::shared().log("x11: connected, window manager " +
                         (x.hasEwmhWindowManager() ? "\u201c" + x.windowManagerName() + "\u201d"
                                                   : std::string("without EWMH")));
    return platform;
}

std::unique_ptr<X11Platform> makeX11Platform(MainLoop& loop, const std::string& displayName,
                                             std::string* error) {
    return X11Platform::open(loop, displayName, error);
}

}  // namespace ordalux
