#pragma once

#include "core/async/MainLoop.h"
#include "platform/Accessibility.h"
#include "platform/Displays.h"
#include "platform/PreferenceDomains.h"
#include "platform/PrivateSpaces.h"
#include "platform/ProcessInfo.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

namespace ordalux {

// The facilities the engine runs against, handed around together. The referenced objects
// outlive every component that holds the bundle.
struct Platform {
    MainLoop& loop;
    Accessibility& accessibility;
    WindowList& windowList;
    Displays& displays;
    Workspace& workspace;
    // Desktops: other programs' preferences, the window server's Spaces, posted input and
    // process start times.
    PreferenceDomains& preferences;
    PrivateSpaces& privateSpaces;
    SyntheticInput& input;
    ProcessInfo& processes;
};

}  // namespace ordalux
