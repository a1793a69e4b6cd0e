#include "app/editing/GeneralText.h"

#include <gtest/gtest.h>

namespace ordalux {
namespace {

TEST(GeneralTextTest, MissionControlAdvisesOnlyWhileTheSettingLosesLayoutsOrCannotBeRead) {
    const std::pair<std::optional<bool>, MissionControlText> cases[] = {
        {true, {"Mission Control is set up so layouts survive display changes.", ""}},
        {false,
         {"Mission Control is set the way that loses layouts.",
          "Turn on \u201cDisplays have separate Spaces\u201d. Takes effect after you log out and back in."}},
        {std::nullopt,
         {"Ordalux can't read your Mission Control setting.",
          "If layouts don't survive a display change, turn on \u201cDisplays have separate Spaces\u201d."}},
    };
    for (const auto& [separate, text] : cases) EXPECT_EQ(missionControlText(separate), text);
}

TEST(GeneralTextTest, TheBannerShowsWhileThePermissionIsMissingOrNotAnswering) {
    const std::pair<AccessibilityState, std::optional<std::string>> cases[] = {
        {AccessibilityState::granted, std::nullopt},
        {AccessibilityState::notGranted, "Ordalux needs Accessibility permission to move windows."},
        {AccessibilityState::notWorking,
         "Ordalux has Accessibility permission but macOS is blocking window access. Please report this."},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(accessibilityBannerText(state), text) << static_cast<int>(state);
}

}  // namespace
}  // namespace ordalux
