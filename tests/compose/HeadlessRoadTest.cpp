#include "compose/HeadlessRoad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "compose/MenuBar.h"

namespace ordalux {
namespace {

using ::testing::HasSubstr;

// The road a newcomer runs without a display goes through every step with the panel's texts
// as the program writes them: the restore after the display comes back, the scene applied
// from its panel row and reverted, the hot key, and the quit reported once.
TEST(HeadlessRoadTest, WalksThroughEveryStepWithThePanelsTexts) {
    std::ostringstream out;
    ASSERT_EQ(runHeadlessRoad(out, headlessMenuBar()), 0);
    const std::string text = out.str();
    EXPECT_THAT(text, HasSubstr("learned layout: 5 windows for Desk setup [Default]"));
    // A first run: the welcome window's pages, the demonstration, the permission step, Done.
    EXPECT_THAT(text, HasSubstr("     Your workspace, set before you need it\n"));
    EXPECT_THAT(text, HasSubstr("     Ordalux put back 5 windows. It saved this layout"));
    EXPECT_THAT(text, HasSubstr("     One permission\n"));
    EXPECT_THAT(text, HasSubstr("onboarding stored as done: yes; the window is closed"));
    EXPECT_THAT(text, HasSubstr("onboarding_value_moment, onboarding_completed, onboarding_exited"));
    EXPECT_THAT(text, HasSubstr("view shows      Ordalux | Desk setup"));
    EXPECT_THAT(text, HasSubstr("last action     Put back 5 windows"));
    EXPECT_THAT(text, HasSubstr("last action     Applied Focus: 2 windows"));
    EXPECT_THAT(text, HasSubstr("active scene    Focus"));
    EXPECT_THAT(text, HasSubstr("last action     Reverted Focus"));
    EXPECT_THAT(text, HasSubstr("last action     Put back 5 of 5 windows"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("finds no taker")));
    EXPECT_THAT(text, HasSubstr("never sent): app_opened"));
    const auto quit = text.find("app_quit");
    ASSERT_NE(quit, std::string::npos);
    EXPECT_EQ(text.find("app_quit", quit + 1), std::string::npos) << "the quit is reported once";
}

// The road's files go to a temporary folder, which it names, says it removes, and removes.
TEST(HeadlessRoadTest, RemovesItsTemporaryFolderWhenItEnds) {
    std::ostringstream out;
    ASSERT_EQ(runHeadlessRoad(out), 0);
    const std::string text = out.str();
    const std::string lead = "and the files it writes, in ";
    const auto at = text.find(lead);
    ASSERT_NE(at, std::string::npos) << text;
    const auto from = at + lead.size();
    const std::filesystem::path dataFolder = text.substr(from, text.find('\n', from) - from);
    EXPECT_EQ(dataFolder.parent_path().filename().string().rfind("ordalux-headless-", 0), 0u) << dataFolder;
    EXPECT_THAT(text, HasSubstr("(a temporary folder, removed when the program ends)"));
    EXPECT_THAT(text, HasSubstr("files written in " + dataFolder.string() + ": "));
    EXPECT_FALSE(std::filesystem::exists(dataFolder.parent_path())) << dataFolder;
}

}  // namespace
}  // namespace ordalux
