#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ordalux {

class Composition;
class MenuBarItem;
class PanelModel;

// The road's menu bar: the item the composition makes, and a reader of the texts its panel
// view shows (none: the road prints no panel texts).
struct RoadMenuBar {
    std::function<std::unique_ptr<MenuBarItem>(Composition&, PanelModel&)> makeStatusItem;
    std::function<std::vector<std::string>(Composition&)> panelTexts;
};

// The program without a screen: the same application, on the simulated desktop and the
// virtual clock, walked through a script a newcomer can follow in the terminal (learning, the
// welcome window of a first run, a display unplugged and plugged back, the restore, a scene applied from the
// panel and reverted, a hot key), printing the panel's texts after each step. Needs a QApplication (on the
// offscreen platform). Answers the process's exit status.
int runHeadlessRoad(std::ostream& out, RoadMenuBar menuBar = {});

}  // namespace ordalux
