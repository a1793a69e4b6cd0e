#include "core/automation/CalendarAccess.h"

namespace ordalux {

CalendarAuthorization authorizationFromStatus(int raw) {
    switch (raw) {
        case 0:
            return CalendarAuthorization::notDetermined;
        case 1:
            return CalendarAuthorization::restricted;
        case 3:
            return CalendarAuthorization::fullAccess;
        case 4:
            return CalendarAuthorization::writeOnly;
        default:
            return CalendarAuthorization::denied;
    }
}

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
