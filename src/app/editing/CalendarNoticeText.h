#pragma once

#include <string>

#include "core/automation/CalendarAccess.h"

namespace ordalux {

// What the Automation pane's calendar notice says, and its button's title (empty: no button).
// Where the desktop has the system's settings pages (the simulated one) a blocked calendar is
// allowed there; on X11 the calendars come from Evolution Data Server, so a blocked state means
// that service is missing, and the notice says what to install rather than where to click.
struct CalendarNoticeText {
    std::string explanation;
    std::string buttonTitle;

    bool operator==(const CalendarNoticeText&) const = default;
};

CalendarNoticeText calendarNoticeText(CalendarAuthorization state, bool hasSystemSettings);

// The add-trigger sheet's note while calendar access was never asked for; empty: no note (on
// X11 nobody shows a request, the calendars are only looked for).
std::string calendarPromptNote(bool hasSystemSettings);

}  // namespace ordalux
