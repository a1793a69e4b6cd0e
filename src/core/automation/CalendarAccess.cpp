#include "core/automation/CalendarAccess.h"

namespace ordalux {

CalendarAccessAction buttonAction(CalendarAuthorization state) {
    switch (state) {
        case CalendarAuthorization::notDetermined:
            return CalendarAccessAction::requestPermission;
        case CalendarAuthorization::fullAccess:
            return CalendarAccessAction::alreadyGranted;
        case CalendarAuthorization::writeOnly:
        case CalendarAuthorization::denied:
        case CalendarAuthorization::restricted:
            break;
    }
    return CalendarAccessAction::openSystemSettings;
}

bool promptFollowsAdd(CalendarAuthorization state, bool isCalendarTrigger) {
    return isCalendarTrigger && state == CalendarAuthorization::notDetermined;
}

std::string addTriggerConfirmTitle(CalendarAuthorization state, bool isCalendarTrigger) {
    return promptFollowsAdd(state, isCalendarTrigger) ? "Continue" : "Add trigger";
}

}  // namespace ordalux
