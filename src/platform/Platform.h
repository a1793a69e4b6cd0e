#pragma once

#include "core/async/MainLoop.h"
#include "platform/Accessibility.h"
#include "platform/Displays.h"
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
};

}  // namespace ordalux
