#pragma once

#include "platform/ProgramWindow.h"
#include "platform/Workspace.h"

namespace ordalux {

// This program as an application of the desktop: its activation policy (Dock icon or not),
// bringing itself to the front, and asking to end through the normal termination.
class Application {
  public:
    virtual ~Application() = default;

    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    // Brings the program's windows to the front; with ignoringOtherApps even when the user is
    // working in another application.
    virtual void activate(bool ignoringOtherApps) = 0;
    // Brings the program forward with `window` in front and holding the focus; the program's
    // other windows keep their places. A window no longer shown (or none): activate() instead.
    virtual void activateWindow(ProgramWindow window, bool ignoringOtherApps) = 0;
    // Asks the application to terminate (its termination handling still runs).
    virtual void terminate() = 0;
};

}  // namespace ordalux
