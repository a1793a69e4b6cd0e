#include "core/automation/TriggerAnnouncement.h"

#include <cmath>

#include "core/base/Text.h"

namespace ordalux {

namespace {

bool isWhiteSpace(const std::string& character) { return Text::trimmedOfWhiteSpace(character).empty(); }

std::string meetingTitle(const std::optional<std::string>& title) {
    return ellipsized(Text::trimmedOfWhiteSpace(title.value_or("")), TriggerAnnouncement::meetingTitleLimit);
}

}  // namespace

std::string ellipsized(std::string_view text, std::size_t limit) {
    const std::vector<std::string> characters = Text::graphemes(text);
    if (characters.size() <= limit) return std::string(text);
    std::size_t headLength = limit;
    if (!isWhiteSpace(characters[limit])) {
        // The cut falls inside a word: go back to the last blank of the head, if there is one.
        for (std::size_t i = limit; i > 0; --i) {
            if (isWhiteSpace(characters[i - 1])) {
                headLength = i - 1;
                break;
            }
        }
    }
    std::string head;
    for (std::size_t i = 0; i < headLength; ++i) head += characters[i];
    return Text::trimmedOfWhiteSpace(head) + "…";
}

TriggerAnnouncement TriggerAnnouncement::fired(const TriggerKind& kind,
                                               const std::optional<std::string>& eventTitle,
                                               std::string_view sceneName) {
    TriggerAnnouncement announcement;
    announcement.kind = kind;
    if (kind.isCalendarVideo()) {
        const std::string title = meetingTitle(eventTitle);
        announcement.title =
            title.empty() ? "Meeting is about to start" : "“" + title + "” is about to start";
    } else {
        announcement.title = "Scheduled trigger";
    }
    announcement.detail = "Applying “" + ellipsized(sceneName, sceneNameLimit) + "”";
    return announcement;
}

TriggerAnnouncement TriggerAnnouncement::reverting(const std::optional<std::string>& meetingTitleText,
                                                   bool cancelled, std::string_view revertingScene) {
    TriggerAnnouncement announcement;
    announcement.kind = TriggerKind::calendarVideo(0);
    const std::string title = meetingTitle(meetingTitleText);
    const std::string what = cancelled ? "was cancelled" : "was moved";
    announcement.title = title.empty() ? "Meeting " + what : "“" + title + "” " + what;
    announcement.detail = "Reverting “" + ellipsized(revertingScene, sceneNameLimit) + "”";
    return announcement;
}

int CountdownMarks::snap(double seconds) {
    int best = values.front();
    double bestDistance = std::abs(seconds - best);
    for (int mark : values) {
        const double distance = std::abs(seconds - mark);
        if (distance < bestDistance) {
            best = mark;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace ordalux
