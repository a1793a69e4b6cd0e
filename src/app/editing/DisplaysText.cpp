#include "app/editing/DisplaysText.h"

#include <charconv>

namespace ordalux {

DisplayRowText displayRowText(const DisplayInfo& display) {
    return {display.name, display.isBuiltin ? std::optional<std::string>("Built-in") : std::nullopt};
}

std::string settleDelayLabel(double seconds) {
    // The shortest digits that give the value back ("0.5", "1", "1.5"), in any locale.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, seconds);
    return std::string(digits, written.ptr) + (seconds == 1.0 ? " second" : " seconds");
}

const std::vector<SettleDelayOption>& settleDelayOptions() {
    static const std::vector<SettleDelayOption> options = [] {
        std::vector<SettleDelayOption> out;
        for (const double seconds : {0.5, 1.0, 1.5, 2.0}) out.push_back({seconds, settleDelayLabel(seconds)});
        return out;
    }();
    return options;
}

std::optional<std::size_t> settleDelayOptionIndex(double stored) {
    const auto& options = settleDelayOptions();
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].seconds == stored) return i;
    return std::nullopt;
}

}  // namespace ordalux
