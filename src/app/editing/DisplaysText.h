#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/model/DisplayInfo.h"

namespace ordalux {

// What the Displays pane says: its rows and the waits it offers after a display connects.

// A connected display's row: its name, with "Built-in" under the built-in display only.
struct DisplayRowText {
    std::string title;
    std::optional<std::string> subtitle;

    bool operator==(const DisplayRowText&) const = default;
};
DisplayRowText displayRowText(const DisplayInfo& display);

// A wait as the picker names it: "0.5 seconds", "1 second", "2 seconds".
std::string settleDelayLabel(double seconds);

// The waits offered, in picker order: half a second to two seconds in half seconds.
struct SettleDelayOption {
    double seconds = 0;
    std::string label;

    bool operator==(const SettleDelayOption&) const = default;
};
const std::vector<SettleDelayOption>& settleDelayOptions();
// The option that shows the stored wait; none when that wait is not one offered.
std::optional<std::size_t> settleDelayOptionIndex(double stored);

}  // namespace ordalux
