#include <gtest/gtest.h>

#include <limits>

#include "core/spaces/DesktopRules.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;
using namespace DesktopRules;

TEST(DesktopRules, SpaceShortcutsAreOffOnlyForAnEnabledThatIsFalse) {
    EXPECT_TRUE(spaceShortcutsEnabled(std::nullopt));
    EXPECT_TRUE(spaceShortcutsEnabled(PropertyList("x")));
    EXPECT_TRUE(spaceShortcutsEnabled(Dict{{"79", Dict{}}, {"81", "on"}}));
    EXPECT_TRUE(spaceShortcutsEnabled(Dict{{"79", Dict{{"enabled", 0}}}, {"81", Dict{{"enabled", true}}}}));
    EXPECT_FALSE(spaceShortcutsEnabled(Dict{{"79", Dict{{"enabled", false}}}}));
    EXPECT_FALSE(spaceShortcutsEnabled(Dict{{"81", Dict{{"enabled", false}}}}));
    // Only these two entries count.
    EXPECT_TRUE(spaceShortcutsEnabled(Dict{{"80", Dict{{"enabled", false}}}}));
    // Not keyed by text: treated as missing.
    EXPECT_TRUE(spaceShortcutsEnabled(
        Dict::withEntries({{PropertyList(79), PropertyList(Dict{{"enabled", false}})}})));
}

TEST(DesktopRules, StageManagerOnlyForTheBooleanTrue) {
    EXPECT_TRUE(stageManagerEnabled(PropertyList(true)));
    EXPECT_FALSE(stageManagerEnabled(PropertyList(false)));
    EXPECT_FALSE(stageManagerEnabled(PropertyList(1)));
    EXPECT_FALSE(stageManagerEnabled(std::nullopt));
}

TEST(DesktopRules, DockWaitIsTheRestOfTenSecondsAndNeverMore) {
    EXPECT_EQ(dockSettleWait(3.4), seconds(6.6));
    EXPECT_EQ(dockAgeForLog(3.4), 3);
    EXPECT_EQ(dockSettleWait(9.999), seconds(0.001));
    EXPECT_EQ(dockSettleWait(12), Duration{0});
    // A start time ahead of the clock.
    EXPECT_EQ(dockSettleWait(-3600), seconds(10));
    EXPECT_EQ(dockAgeForLog(-0.5), 0);
    EXPECT_EQ(dockSettleWait(std::numeric_limits<double>::quiet_NaN()), seconds(10));
}

TEST(DesktopRules, ACachedNumberGoesFirstAndTheOthersFollow) {
    EXPECT_EQ(dockNumberCandidates(std::nullopt, 1, 3), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(dockNumberCandidates(3, 1, 3), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(dockNumberCandidates(1, 0, 1), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(dockNumberCandidates(5, 0, 2), (std::vector<std::int64_t>{5, 1, 2}));
}

TEST(DesktopRules, SummaryOrdersOutcomesByTheirRawText) {
    using O = DesktopMoveOutcome;
    EXPECT_EQ(summary({}), "");
    EXPECT_EQ(summary({{"a", O::moved, 0, ""},
                       {"b", O::unreachableDesktop, 0, ""},
                       {"c", O::dockRefused, 0, ""},
                       {"d", O::unreachableDesktop, 0, ""}}),
              "1 dock_refused, 1 moved, 2 unreachable_desktop");
}

TEST(DesktopRules, MillisecondsAreCutTowardZero) {
    EXPECT_EQ(wholeMilliseconds(std::chrono::microseconds(2999)), 2);
    EXPECT_EQ(wholeMilliseconds(seconds(8.1)), 8100);
}

}  // namespace
}  // namespace ordalux
