#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/automation/TriggerRecord.h"

namespace ordalux {

// The two lines of the countdown card: a fired trigger about to apply its scene, or a meeting
// that was cancelled or moved whose scene is about to be reverted.
struct TriggerAnnouncement {
    static constexpr std::size_t meetingTitleLimit = 32;
    static constexpr std::size_t sceneNameLimit = 16;

    TriggerKind kind;  // only its case is shown: a meeting or a clock
    std::string title;
    std::string detail;

    // For a trigger that fired; the event title is used only for a calendar trigger.
    static TriggerAnnouncement fired(const TriggerKind& kind, const std::optional<std::string>& eventTitle,
                                     std::string_view sceneName);
    // For a meeting's scene about to be reverted: cancelled, or else moved.
    static TriggerAnnouncement reverting(const std::optional<std::string>& meetingTitle, bool cancelled,
                                         std::string_view revertingScene);

    bool operator==(const TriggerAnnouncement&) const = default;
};

// The text cut to `limit` user-perceived characters, preferably at a blank, and ended with
// "…"; a text within the limit comes back unchanged.
std::string ellipsized(std::string_view text, std::size_t limit);

// The countdown lengths the user can choose.
namespace CountdownMarks {
inline constexpr std::array<int, 7> values{3, 5, 10, 15, 30, 45, 60};
inline constexpr int defaultSeconds = 3;
// The nearest mark; of two equally near marks the smaller.
int snap(double seconds);
}  // namespace CountdownMarks

}  // namespace ordalux
