#include "app/editing/CalendarNoticeText.h"

#include "app/editing/AutomationText.h"

namespace ordalux {

CalendarNoticeText calendarNoticeText(CalendarAuthorization state, bool hasSystemSettings) {
    switch (state) {
        case CalendarAuthorization::notDetermined:
        case CalendarAuthorization::fullAccess:
            return {calendarTriggerExplanation, "Continue"};
        case CalendarAuthorization::writeOnly:
        case CalendarAuthorization::denied:
        case CalendarAuthorization::restricted:
            break;
    }
    if (hasSystemSettings)
        return {
            "macOS is blocking calendar access from an earlier decision — it survives reinstalls. Allow "
            "Ordalux under Privacy & Security → Calendars.",
            "Open System Settings…"};
    return {
        "Calendars come from Evolution Data Server, which is not available here. Install the "
        "evolution-data-server package and add a calendar in GNOME Calendar, Evolution or Online "
        "Accounts, then quit Ordalux and open it again.",
        ""};
}

std::string calendarPromptNote(bool hasSystemSettings) {
    return hasSystemSettings ? "macOS will ask for calendar access next." : "";
}

}  // namespace ordalux
