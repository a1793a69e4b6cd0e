#include "app/editing/CalendarNoticeText.h"

#include <gtest/gtest.h>

namespace ordalux {
namespace {

TEST(CalendarNoticeTextTest, SendsToTheSettingsPagesOnlyWhereTheyExist) {
    using A = CalendarAuthorization;
    const std::string fires = "Fires when a calendar event with a video link is about to start.";
    const std::string blockedHere =
        "macOS is blocking calendar access from an earlier decision — it survives reinstalls. Allow Ordalux "
        "under Privacy & Security → Calendars.";
    const std::string missing =
        "Calendars come from Evolution Data Server, which is not available here. Install the "
        "evolution-data-server package and add a calendar in GNOME Calendar, Evolution or Online Accounts, "
        "then quit Ordalux and open it again.";
    struct Case {
        A state;
        bool hasSystemSettings;
        CalendarNoticeText expected;
    };
    const Case cases[] = {
        {A::notDetermined, true, {fires, "Continue"}},
        {A::notDetermined, false, {fires, "Continue"}},
        {A::fullAccess, false, {fires, "Continue"}},
        {A::writeOnly, true, {blockedHere, "Open System Settings…"}},
        {A::denied, true, {blockedHere, "Open System Settings…"}},
        {A::restricted, true, {blockedHere, "Open System Settings…"}},
        {A::writeOnly, false, {missing, ""}},
        {A::denied, false, {missing, ""}},
        {A::restricted, false, {missing, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.state) << " " << c.hasSystemSettings);
        EXPECT_EQ(calendarNoticeText(c.state, c.hasSystemSettings), c.expected);
    }
    EXPECT_EQ(calendarPromptNote(true), "macOS will ask for calendar access next.");
    EXPECT_EQ(calendarPromptNote(false), "");
}

}  // namespace
}  // namespace ordalux
