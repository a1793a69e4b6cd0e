#include "compose/BackendChoice.h"

#include <cstdlib>

namespace ordalux {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

constexpr const char* waylandNotice =
    "Wayland does not let a program move other programs' windows, so Ordalux cannot keep them in "
    "place here. It runs on a simulated desktop instead; start an X11 session to use it for real.";

}  // namespace

BackendChoice chooseBackend(bool simulatedAsked, std::optional<std::string> display,
                            std::optional<std::string> waylandDisplay,
                            const std::function<bool()>& xServerAnswers) {
    const bool hasScreen = display.has_value() || waylandDisplay.has_value();
    if (simulatedAsked) {
        if (hasScreen) return {Backend::simulated, {"Running on a simulated desktop (--simulated)."}};
        return {Backend::headless, {"No display: running headless on a simulated desktop."}};
    }
    if (display && xServerAnswers()) {
        if (waylandDisplay)
            return {Backend::x11,
                    {"Wayland session with X11 compatibility: Ordalux keeps the windows of X11 programs in "
                     "place; Wayland programs' windows are out of its reach."}};
        return {Backend::x11, {}};
    }
    if (waylandDisplay) return {Backend::simulated, {waylandNotice}};
    if (display)
        return {Backend::headless,
                {"The X server at DISPLAY=" + *display +
                 " does not answer: running headless on a simulated desktop."}};
    return {Backend::headless, {"No display: running headless on a simulated desktop."}};
}

BackendChoice chooseBackendFromEnvironment(bool simulatedAsked, const std::function<bool()>& xServerAnswers) {
    return chooseBackend(simulatedAsked, variable("DISPLAY"), variable("WAYLAND_DISPLAY"), xServerAnswers);
}

}  // namespace ordalux
