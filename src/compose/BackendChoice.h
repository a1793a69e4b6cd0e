#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// Which desktop the program drives.
enum class Backend {
    x11,        // the real X11 desktop
    simulated,  // the simulated desktop, shown on the real screen
    headless,   // no screen at all: the simulated desktop, offscreen, through the scripted road
};

struct BackendChoice {
    Backend backend = Backend::headless;
    std::vector<std::string> notices;  // what the user is told about the choice
};

// The choice from the command line's --simulated and the session: an X server that answers
// gives the real desktop; Wayland alone cannot be driven (it does not let a program move other
// programs' windows); no screen gives the headless road. `xServerAnswers` is asked only when
// DISPLAY is set.
BackendChoice chooseBackend(bool simulatedAsked, std::optional<std::string> display,
                            std::optional<std::string> waylandDisplay,
                            const std::function<bool()>& xServerAnswers);

// The same from the process environment.
BackendChoice chooseBackendFromEnvironment(bool simulatedAsked, const std::function<bool()>& xServerAnswers);

}  // namespace ordalux
