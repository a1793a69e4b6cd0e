#pragma once

#include <string>

namespace ordalux {

// The calendar permission, as the Settings window and the calendar monitor see it.
enum class CalendarAuthorization { notDetermined, fullAccess, writeOnly, denied, restricted };

// What the calendar-access button does.
enum class CalendarAccessAction { requestPermission, openSystemSettings, alreadyGranted };

// The calendar store's raw status for events: 0 not determined, 1 restricted, 2 denied, 3 full
// access, 4 write only; any other value counts as denied.
CalendarAuthorization authorizationFromStatus(int raw);

CalendarAccessAction buttonAction(CalendarAuthorization state);
// True exactly when a calendar trigger is added while the user was never asked: the request for
// full access follows the add.
bool promptFollowsAdd(CalendarAuthorization state, bool isCalendarTrigger);
// "Continue" when the prompt follows the add, "Add trigger" otherwise.
std::string addTriggerConfirmTitle(CalendarAuthorization state, bool isCalendarTrigger);

}  // namespace ordalux
