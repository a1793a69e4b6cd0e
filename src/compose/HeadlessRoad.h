#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ordalux {

class Composition;

struct RoadHooks {
    // Called once the composition is built, before launch: gives it its menu-bar item and,
    // through the second argument, a way to read the texts the panel view shows.
    using Configure =
        std::function<void(Composition&, std::function<std::vector<std::string>()>& panelTexts)>;
};

// The program without a screen: the same application, on the simulated desktop and the
// virtual clock, walked through a script a newcomer can follow in the terminal (learning, a
// display unplugged and plugged back, the restore, a scene applied from the panel and
// reverted, a hot key), printing the panel's texts after each step. Needs a QApplication
// (on the offscreen platform). Answers the process's exit status.
int runHeadlessRoad(std::ostream& out, RoadHooks::Configure configure = {});

}  // namespace ordalux
