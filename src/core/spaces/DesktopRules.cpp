#include "core/spaces/DesktopRules.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/spaces/DesktopMovePlanner.h"

namespace ordalux::DesktopRules {

bool spaceShortcutsEnabled(const std::optional<PropertyList>& value) {
    const PropertyList::Dictionary* shortcuts = value ? value->textKeyedDictionary() : nullptr;
    if (!shortcuts) return true;
    for (const char* entry : {"79", "81"}) {
        const PropertyList* shortcut = shortcuts->find(entry);
        const PropertyList::Dictionary* dict = shortcut ? shortcut->dictionary() : nullptr;
        const PropertyList* enabled = dict ? dict->find("enabled") : nullptr;
        if (enabled && enabled->boolean() == false) return false;
    }
    return true;
}

bool stageManagerEnabled(const std::optional<PropertyList>& value) {
    return value && value->boolean() == true;
}

namespace {
constexpr double dockSettleSeconds = 10;

double clampedAge(double ageSeconds) {
    if (!std::isfinite(ageSeconds)) return ageSeconds > 0 ? dockSettleSeconds : 0;
    return std::clamp(ageSeconds, 0.0, dockSettleSeconds);
}
}  // namespace

Duration dockSettleWait(double ageSeconds) { return seconds(dockSettleSeconds - clampedAge(ageSeconds)); }

std::int64_t dockAgeForLog(double ageSeconds) {
    return static_cast<std::int64_t>(std::trunc(clampedAge(ageSeconds)));
}

std::vector<std::int64_t> dockNumberCandidates(std::optional<std::int64_t> cached, std::int64_t displayIndex,
                                               std::int64_t displayCount) {
    std::vector<std::int64_t> all = DesktopMovePlanner::dockDisplayCandidates(displayIndex, displayCount);
    if (!cached) return all;
    std::vector<std::int64_t> out{*cached};
    for (std::int64_t n : all)
        if (n != *cached) out.push_back(n);
    return out;
}

std::string summary(const std::vector<DesktopMoveReport>& reports) {
    std::map<std::string, std::int64_t> counts;  // ordered by raw value text
    for (const auto& r : reports) ++counts[toString(r.outcome)];
    std::string text;
    for (const auto& [raw, count] : counts) {
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + raw;
    }
    return text;
}

std::int64_t wholeMilliseconds(Duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace ordalux::DesktopRules
