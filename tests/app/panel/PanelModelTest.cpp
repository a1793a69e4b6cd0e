#include "app/panel/PanelModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ordalux {
namespace {

using ::testing::ElementsAre;

DisplayInfo display(std::string name) {
    DisplayInfo info;
    info.name = std::move(name);
    return info;
}

TEST(PanelModelTest, StartsEmptyAndItsButtonsDoNothingUntilWired) {
    PanelModel model;
    EXPECT_EQ(model.deskName(), "Desk setup");
    EXPECT_EQ(model.windowCount(), 0);
    EXPECT_EQ(model.lastAction(), "");
    EXPECT_TRUE(model.scenes().empty());
    EXPECT_TRUE(model.displays().empty());
    EXPECT_FALSE(model.activeSceneName());

    model.onRestoreNow();
    model.onApplyScene(Uuid::random());
    model.onRequestClose();

    int restores = 0;
    model.onRestoreNow = [&] { ++restores; };
    model.onRestoreNow();
    EXPECT_EQ(restores, 1);
}

TEST(PanelModelTest, DisplayNamesJoinInOrder) {
    PanelModel model;
    EXPECT_EQ(model.displayNames(), "");
    model.setDisplays({display("Built-in Retina Display")});
    EXPECT_EQ(model.displayNames(), "Built-in Retina Display");
    model.setDisplays({display("Built-in Retina Display"), display("DELL U2720Q")});
    EXPECT_EQ(model.displayNames(), "Built-in Retina Display + DELL U2720Q");
    model.setDisplays({display(""), display("B")});
    EXPECT_EQ(model.displayNames(), " + B");
}

TEST(PanelModelTest, NotifiesOnlyWhenAValueChanges) {
    PanelModel model;
    std::vector<PanelField> seen;
    auto connection = model.changed.connect([&](PanelField f) { seen.push_back(f); });

    model.setLastAction("Scene saved");
    model.setLastAction("Scene saved");  // the same text again shows nothing new
    model.setRestoreNote("");
    model.setActiveSceneName("Focus");
    model.setActiveSceneName(std::nullopt);
    model.setIsPaused(true);

    EXPECT_THAT(seen, ElementsAre(PanelField::lastAction, PanelField::activeSceneName,
                                  PanelField::activeSceneName, PanelField::isPaused));
}

}  // namespace
}  // namespace ordalux
