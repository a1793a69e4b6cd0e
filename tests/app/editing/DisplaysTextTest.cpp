#include "app/editing/DisplaysText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ordalux {
namespace {

TEST(DisplaysTextTest, AWaitIsNamedInSecondsWithOneSecondSingular) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5 seconds"}, {1.0, "1 second"},      {1.5, "1.5 seconds"},
        {2.0, "2 seconds"},   {0.25, "0.25 seconds"},
    };
    for (const auto& [seconds, label] : cases) EXPECT_EQ(settleDelayLabel(seconds), label) << seconds;
}

TEST(DisplaysTextTest, ThePickerOffersFourWaitsAndShowsTheStoredOneOnlyWhenOffered) {
    using ::testing::ElementsAre;
    EXPECT_THAT(settleDelayOptions(),
                ElementsAre(SettleDelayOption{0.5, "0.5 seconds"}, SettleDelayOption{1.0, "1 second"},
                            SettleDelayOption{1.5, "1.5 seconds"}, SettleDelayOption{2.0, "2 seconds"}));
    const std::pair<double, std::optional<std::size_t>> cases[] = {
        {0.5, 0}, {1.0, 1}, {1.5, 2}, {2.0, 3}, {0.75, std::nullopt}, {3.0, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& [stored, index] : cases) EXPECT_EQ(settleDelayOptionIndex(stored), index) << stored;
}

TEST(DisplaysTextTest, OnlyTheBuiltInDisplaySaysSo) {
    DisplayInfo studio;
    studio.name = "Studio Display";
    DisplayInfo builtin;
    builtin.name = "Color LCD";
    builtin.isBuiltin = true;
    EXPECT_EQ(displayRowText(studio), (DisplayRowText{"Studio Display", std::nullopt}));
    EXPECT_EQ(displayRowText(builtin), (DisplayRowText{"Color LCD", "Built-in"}));
}

}  // namespace
}  // namespace ordalux
