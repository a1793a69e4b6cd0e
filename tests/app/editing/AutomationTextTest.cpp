#include "app/editing/AutomationText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/editing/CalendarNoticeText.h"

namespace ordalux {
namespace {

TEST(AutomationTextTest, TheCountdownLengthIsTheStoredSecondsInPlainDigits) {
    const std::pair<std::int64_t, std::pair<const char*, const char*>> cases[] = {
        {3, {"3s", "3 seconds"}},
        {10, {"10s", "10 seconds"}},
        {60, {"60s", "60 seconds"}},
        {7, {"7s", "7 seconds"}},  // a stored value off the marks is shown as it is
    };
    for (const auto& [seconds, texts] : cases) {
        EXPECT_EQ(countdownLengthText(seconds), texts.first);
        EXPECT_EQ(countdownLengthDescription(seconds), texts.second);
    }
}

TEST(AutomationTextTest, TheSheetsWeekdaysRunMondayToSundayAndItsTextsReadAsTheySay) {
    using ::testing::ElementsAre;
    EXPECT_THAT(weekdayToggles(),
                ElementsAre(WeekdayToggle{2, "Mon"}, WeekdayToggle{3, "Tue"}, WeekdayToggle{4, "Wed"},
                            WeekdayToggle{5, "Thu"}, WeekdayToggle{6, "Fri"}, WeekdayToggle{7, "Sat"},
                            WeekdayToggle{1, "Sun"}));
    EXPECT_EQ(triggerSceneTitle("Focus", "Desk setup"), "Focus — Desk setup");
    EXPECT_EQ(leadMinutesText(5), "Apply 5 min before the meeting");
    EXPECT_STREQ(everyDayNote, "No days selected means every day.");
    // The sheet and the calendar notice say the same about a calendar trigger.
    EXPECT_STREQ(calendarTriggerExplanation,
                 "Fires when a calendar event with a video link is about to start.");
    EXPECT_EQ(calendarNoticeText(CalendarAuthorization::notDetermined, false).explanation,
              calendarTriggerExplanation);
}

}  // namespace
}  // namespace ordalux
