#pragma once

#include <string>

namespace ordalux {

// The calendar permission, as the Settings window and the calendar monitor see it.
enum class CalendarAuthorization { notDetermined, fullAccess, writeOnly, denied, restricted };

// What the calendar-access button does.
enum class CalendarAccessAction { requestPermission, openSystemSettings, alreadyGranted };

CalendarAccessAction buttonAction(CalendarAuthorization state);
// True exactly when a calendar trigger is added while the user was never asked: the request for
// full access follows the add.
bool promptFollowsAdd(CalendarAuthorization state, bool isCalendarTrigger);
// "Continue" when the prompt follows the add, "Add trigger" otherwise.
std::string addTriggerConfirmTitle(CalendarAuthorization state, bool isCalendarTrigger);

}  // namespace ordalux
