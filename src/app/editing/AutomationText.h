#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/Uuid.h"

namespace ordalux {

// What the Automation pane and its add-trigger sheet say beyond their controls' captions.

// What a calendar trigger does: the sheet's note, and the calendar notice's while access is
// not blocked.
inline constexpr const char* calendarTriggerExplanation =
    "Fires when a calendar event with a video link is about to start.";
// A time trigger without weekdays fires daily.
inline constexpr const char* everyDayNote = "No days selected means every day.";

// The countdown's length: "5s" beside the slider, "5 seconds" for assistive technology.
std::string countdownLengthText(std::int64_t seconds);
std::string countdownLengthDescription(std::int64_t seconds);

// A scene in the sheet's picker: its name, " — ", and the name of its desk.
std::string triggerSceneTitle(const std::string& sceneName, const std::string& deskName);
struct TriggerSceneChoice {
    Uuid id;
    std::string title;
    bool operator==(const TriggerSceneChoice&) const = default;
};

// The sheet's weekday toggles, Monday first and Sunday last: the weekday's number (1 Sunday …
// 7 Saturday) and its short name, "?" for a number without one.
struct WeekdayToggle {
    std::int64_t weekday = 0;
    std::string title;

    bool operator==(const WeekdayToggle&) const = default;
};
const std::vector<WeekdayToggle>& weekdayToggles();

// The lead stepper reads "Apply 5 min before the meeting": these go before and after the minutes.
inline constexpr const char* leadMinutesPrefix = "Apply ";
inline constexpr const char* leadMinutesSuffix = " min before the meeting";
std::string leadMinutesText(std::int64_t minutes);

}  // namespace ordalux
