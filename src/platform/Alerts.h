#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// A modal alert: message, informative text, buttons (the first is the default) and, when a
// title is given, a suppression check box.
struct AlertSpec {
    enum class Style { informational, warning };
    Style style = Style::informational;
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttons;  // empty: one default "OK" button
    std::optional<std::string> suppressionTitle;
    bool operator==(const AlertSpec&) const = default;
};

struct AlertResponse {
    std::size_t button = 0;  // index into the buttons; 0 is the first (default) one
    bool suppressionChecked = false;
    bool operator==(const AlertResponse&) const = default;
};

// Shows alerts modally on the main thread and answers what the user chose.
class Alerts {
  public:
    virtual ~Alerts() = default;
    virtual AlertResponse runModal(const AlertSpec& alert) = 0;
};

}  // namespace ordalux
