#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "core/automation/CalendarAccess.h"
#include "core/automation/CalendarFollowUp.h"
#include "core/automation/TriggerAnnouncement.h"
#include "core/base/OrdaluxJSON.h"

namespace ordalux {
namespace {

TEST(EllipsizedTest, CutsAtWholeWordsAndWholeCharacters) {
    // Long grapheme clusters stay whole on their lines.
    // clang-format off
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
        {"Quarterly planning review with the design team", 32, "Quarterly planning review with…"},
        {"Deep work and focus", 16, "Deep work and…"},
        {"Quarterly review notes", 16, "Quarterly review…"},
        {"Supercalifragilistic", 16, "Supercalifragili…"},
        {"Exactly sixteen!", 16, "Exactly sixteen!"},
        {"  short  ", 16, "  short  "},  // within the limit: not even trimmed
        {"Café crème brûlée time", 16, "Café crème…"},
        {"👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻", 16, "👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻👩‍💻…"},
        {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
         16, "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301…"},
        {" Leadingblankandnothingelse", 16, "…"},
    };
    // clang-format on
    for (const auto& [text, limit, expected] : cases) EXPECT_EQ(ellipsized(text, limit), expected) << text;
}

TEST(TriggerAnnouncementTest, FiredAndRevertingTexts) {
    EXPECT_EQ(TriggerAnnouncement::fired(TriggerKind::time(9, 0), "ignored", "Focus"),
              (TriggerAnnouncement{TriggerKind::time(9, 0), "Scheduled trigger", "Applying “Focus”"}));
    EXPECT_EQ(TriggerAnnouncement::fired(TriggerKind::calendarVideo(5), "  Standup \n", "Meetings").title,
              "“Standup” is about to start");
    EXPECT_EQ(TriggerAnnouncement::fired(TriggerKind::calendarVideo(5), std::nullopt, "Meetings").title,
              "Meeting is about to start");
    EXPECT_EQ(TriggerAnnouncement::fired(TriggerKind::calendarVideo(5), "   ", "Meetings").title,
              "Meeting is about to start");
    EXPECT_EQ(
        TriggerAnnouncement::fired(TriggerKind::calendarVideo(5),
                                   "Quarterly planning review with the design team", "Deep work and focus"),
        (TriggerAnnouncement{TriggerKind::calendarVideo(5),
                             "“Quarterly planning review with…” is about to start",
                             "Applying “Deep work and…”"}));

    EXPECT_EQ(TriggerAnnouncement::reverting("Design review", false, "Meetings"),
              (TriggerAnnouncement{TriggerKind::calendarVideo(0), "“Design review” was moved",
                                   "Reverting “Meetings”"}));
    EXPECT_EQ(TriggerAnnouncement::reverting("Design review", true, "Meetings").title,
              "“Design review” was cancelled");
    EXPECT_EQ(TriggerAnnouncement::reverting(std::nullopt, true, "Meetings").title, "Meeting was cancelled");
    EXPECT_EQ(TriggerAnnouncement::reverting(" ", false, "Meetings").title, "Meeting was moved");
}

TEST(CountdownMarksTest, SnapsToTheNearestMarkAndTiesGoDown) {
    const std::vector<std::pair<double, int>> cases{{4, 3},    {7.5, 5},   {8, 10},  {0, 3},   {-1, 3},
                                                    {100, 60}, {52.5, 45}, {20, 15}, {30, 30}, {12.5, 10},
                                                    {12, 10},  {37.5, 30}, {59, 60}, {3.2, 3}, {60, 60}};
    for (const auto& [value, mark] : cases) EXPECT_EQ(CountdownMarks::snap(value), mark) << value;
    EXPECT_EQ(CountdownMarks::defaultSeconds, 3);
}

TEST(CalendarAccessTest, ButtonPromptAndConfirmTitle) {
    using enum CalendarAuthorization;
    const std::vector<std::tuple<CalendarAuthorization, CalendarAccessAction, const char*>> cases{
        {notDetermined, CalendarAccessAction::requestPermission, "Continue"},
        {fullAccess, CalendarAccessAction::alreadyGranted, "Add trigger"},
        {writeOnly, CalendarAccessAction::openSystemSettings, "Add trigger"},
        {denied, CalendarAccessAction::openSystemSettings, "Add trigger"},
        {restricted, CalendarAccessAction::openSystemSettings, "Add trigger"},
    };
    for (const auto& [state, action, calendarTitle] : cases) {
        EXPECT_EQ(buttonAction(state), action);
        EXPECT_EQ(promptFollowsAdd(state, true), state == notDetermined);
        EXPECT_FALSE(promptFollowsAdd(state, false));
        EXPECT_EQ(addTriggerConfirmTitle(state, true), calendarTitle);
        EXPECT_EQ(addTriggerConfirmTitle(state, false), "Add trigger");
    }
}

Date at(const char* hhmmss) { return *OrdaluxJSON::iso.date(std::string("2025-06-02T") + hhmmss + "Z"); }

struct DecideCase {
    const char* name;
    CalendarFollowUp::Phase phase;
    const char* tracked;
    std::optional<const char*> current;
    CalendarFollowUp::Action expected;
};

void PrintTo(const DecideCase& c, std::ostream* os) { *os << c.name; }

class DecideTest : public ::testing::TestWithParam<DecideCase> {};

TEST_P(DecideTest, AnswersTheTable) {
    const DecideCase& c = GetParam();
    std::optional<Date> current;
    if (c.current) current = at(*c.current);
    // Lead 5 minutes, now 12:00: the meeting counts as near up to 12:20.
    EXPECT_EQ(CalendarFollowUp::decide(c.phase, at(c.tracked), current, at("12:00:00"), 5), c.expected);
}

using CalendarFollowUp::Action;
using CalendarFollowUp::Desk;
using CalendarFollowUp::Phase;
using Case = Action::Case;
const Phase kActive = Phase::applied(true, Desk::untouched);

INSTANTIATE_TEST_SUITE_P(
    Table, DecideTest,
    ::testing::Values(
        DecideCase{"started_now", kActive, "12:05:00", "12:00:00", Action::of(Case::stopFollowing)},
        DecideCase{"started_before", Phase::countdown(), "12:05:00", "11:59:00",
                   Action::of(Case::stopFollowing)},
        DecideCase{"gone_after_its_start", kActive, "11:59:00", std::nullopt,
                   Action::of(Case::stopFollowing)},
        DecideCase{"slip_bound_inclusive", kActive, "12:05:00", "12:20:00", Action::keep(at("12:20:00"))},
        DecideCase{"unmoved_is_kept", Phase::countdown(), "12:05:00", "12:05:00",
                   Action::keep(at("12:05:00"))},
        DecideCase{"moved_a_second_too_far_countdown", Phase::countdown(), "12:05:00", "12:20:01",
                   Action::of(Case::cancelCountdown)},
        DecideCase{"gone_before_start_countdown", Phase::countdown(), "12:05:00", std::nullopt,
                   Action::of(Case::cancelCountdown)},
        DecideCase{"moved_away_other_scene_since", Phase::applied(false, Desk::untouched), "12:05:00",
                   "14:00:00", Action::of(Case::stopFollowing)},
        DecideCase{"moved_away_still_settling", Phase::applied(true, Desk::settling), "12:05:00", "14:00:00",
                   Action::keep(at("12:05:00"))},
        DecideCase{"moved_away_untouched", kActive, "12:05:00", "14:00:00", Action::of(Case::revert)},
        DecideCase{"gone_untouched", kActive, "12:05:00", std::nullopt, Action::of(Case::revert)},
        DecideCase{"moved_away_changed", Phase::applied(true, Desk::changed), "12:05:00", "12:20:01",
                   Action::of(Case::leaveAlone)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarFollowUpTest, LeadTimesOfAnySizeDoNotOverflow) {
    for (std::int64_t lead : {std::int64_t{1} << 40, std::int64_t{153722867280912930}, INT64_MAX})
        EXPECT_EQ(CalendarFollowUp::decide(kActive, at("12:05:00"), at("14:00:00"), at("12:00:00"), lead),
                  Action::keep(at("14:00:00")))
            << lead;
    for (std::int64_t lead : {std::int64_t{-1} << 40, INT64_MIN})
        EXPECT_EQ(CalendarFollowUp::decide(kActive, at("12:05:00"), at("12:00:01"), at("12:00:00"), lead),
                  Action::of(Case::revert))
            << lead;
    EXPECT_TRUE(CalendarFollowUp::isWithin(at("12:00:00"), at("12:05:00"), 5));
    EXPECT_FALSE(
        CalendarFollowUp::isWithin(at("12:00:00"), at("12:05:00") + std::chrono::microseconds{1}, 5));
}

TEST(CalendarFollowUpTest, DeskUnchangedIsMultisetEquality) {
    const FingerprintEntry a{1, Rect::make(0, 0, 100, 100)};
    const FingerprintEntry b{2, Rect::make(10, 10, 100, 100)};
    const FingerprintEntry aMoved{1, Rect::make(1, 0, 100, 100)};
    EXPECT_TRUE(CalendarFollowUp::deskUnchanged({}, {}));
    EXPECT_FALSE(CalendarFollowUp::deskUnchanged({}, {a}));
    EXPECT_FALSE(CalendarFollowUp::deskUnchanged({a}, {}));
    EXPECT_FALSE(CalendarFollowUp::deskUnchanged({a, a}, {a}));
    EXPECT_TRUE(CalendarFollowUp::deskUnchanged({a, b}, {b, a}));
    EXPECT_FALSE(CalendarFollowUp::deskUnchanged({a, b}, {b, aMoved}));
}

TEST(CalendarFollowUpTest, ABaselineTakenInTheComparingStepCountsAsSettling) {
    const Fingerprint rearranged{{1, Rect::make(5, 5, 300, 300)}};
    std::optional<Fingerprint> taken;

    // The applier gave up capturing long ago and the user rearranged the windows since: the
    // baseline taken now must not let this step revert them.
    EXPECT_EQ(CalendarFollowUp::deskForStep(std::nullopt, false, rearranged, taken), Desk::settling);
    EXPECT_EQ(taken, rearranged);
    EXPECT_EQ(CalendarFollowUp::decide(Phase::applied(true, Desk::settling), at("12:05:00"), std::nullopt,
                                       at("12:00:00"), 5),
              Action::keep(at("12:05:00")));

    // The next step compares with that baseline.
    EXPECT_EQ(CalendarFollowUp::deskForStep(taken, false, rearranged, taken), Desk::untouched);
    EXPECT_FALSE(taken);
    EXPECT_EQ(CalendarFollowUp::deskForStep(rearranged, false, {}, taken), Desk::changed);
    EXPECT_EQ(CalendarFollowUp::deskForStep(std::nullopt, true, rearranged, taken), Desk::settling);
    EXPECT_FALSE(taken);
}

TEST(FiredMeetingsTest, KeysAreIdentifierAndExactStart) {
    FiredMeetings fired;
    fired.insert("E1", at("12:00:00"));
    fired.insert("E1", at("12:00:00"));
    fired.insert("E2", at("11:00:00"));
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(fired.contains("E1", at("12:00:00")));
    EXPECT_FALSE(fired.contains("E1", at("12:00:01")));
    fired.prune(at("12:00:00"));
    EXPECT_TRUE(fired.contains("E1", at("12:00:00")));
    EXPECT_FALSE(fired.contains("E2", at("11:00:00")));
}

}  // namespace
}  // namespace ordalux
