#include "app/editing/AutomationText.h"

#include "core/automation/TriggerRecord.h"

namespace ordalux {

std::string countdownLengthText(std::int64_t seconds) { return std::to_string(seconds) + "s"; }

std::string countdownLengthDescription(std::int64_t seconds) { return std::to_string(seconds) + " seconds"; }

std::string triggerSceneTitle(const std::string& sceneName, const std::string& deskName) {
    return sceneName + " — " + deskName;
}

const std::vector<WeekdayToggle>& weekdayToggles() {
    static const std::vector<WeekdayToggle> toggles = [] {
        std::vector<WeekdayToggle> out;
        const auto& names = TriggerKind::dayNames();
        for (const std::int64_t weekday : {2, 3, 4, 5, 6, 7, 1}) {
            const auto found = names.find(weekday);
            out.push_back({weekday, found == names.end() ? "?" : found->second});
        }
        return out;
    }();
    return toggles;
}

std::string leadMinutesText(std::int64_t minutes) {
    return leadMinutesPrefix + std::to_string(minutes) + leadMinutesSuffix;
}

}  // namespace ordalux
