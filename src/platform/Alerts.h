#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramWindow.h"

namespace ordalux {

// A modal alert: message, informative text, buttons (the first is the default) and, when a
// title is given, a suppression check box. An alert asked for in one of the program's windows
// goes over that window; one with no window is the program's as a whole.
struct AlertSpec {
    enum class Style { informational, warning };
    Style style = Style::informational;
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttons;  // empty: one default "OK" button
    std::optional<std::string> suppressionTitle;
    ProgramWindow window = ProgramWindow::none;
    bool operator==(const AlertSpec&) const = default;
};

struct AlertResponse {
    std::size_t button = 0;  // index into the buttons; 0 is the first (default) one
    bool suppressionChecked = false;
    bool operator==(const AlertResponse&) const = default;
};

// Shows alerts modally on the main thread and answers what the user chose. An alert over a
// window is that window's (transient for it, centred on it), and once answered that window is
// in front with the focus again; without a window, or when it is no longer shown, the alert
// stands alone.
class Alerts {
  public:
    virtual ~Alerts() = default;
    virtual AlertResponse runModal(const AlertSpec& alert) = 0;
};

}  // namespace ordalux
