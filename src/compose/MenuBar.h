#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compose/Composition.h"
#include "compose/HeadlessRoad.h"

namespace ordalux {

// The program's menu-bar item and panel: the system tray's on a real screen. The tray is set
// up with the first item.
Composition::StatusItemFactory trayMenuBar();

// The same for the headless road: a simulated menu bar, the panel view offscreen, and a
// reader of the texts it shows.
RoadMenuBar headlessMenuBar();

}  // namespace ordalux
