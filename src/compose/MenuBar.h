#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ordalux {

class Composition;

// Gives the program its menu-bar item and panel: the system tray's on a real screen.
void configureMenuBar(Composition& program);

// The same for the headless road: a simulated menu bar, the panel view offscreen, and a
// reader of the texts it shows.
void configureHeadlessMenuBar(Composition& program, std::function<std::vector<std::string>()>& panelTexts);

}  // namespace ordalux
