#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr HotKeyCombo undoKey{6, HotKeyCombo::commandBit | HotKeyCombo::optionBit};
constexpr HotKeyCombo focusKey{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit};

class AppControllerHotKeysTest : public controllertest::AppControllerTest {
  public:
    // The ids with a live key, and the combination each one carries.
    std::map<std::string, HotKeyCombo> registered() {
        std::map<std::string, HotKeyCombo> found;
        for (const std::string& id :
             std::vector<std::string>{"stash", "restore", "savelayout", "undo", "scene:" + sceneID})
            if (auto combo = hotKeys->combo(id)) found[id] = *combo;
        return found;
    }
    void press(HotKeyCombo combo) {
        systemKeys.press(combo.keyCode, combo.modifiers);
        loop.runUntilIdle();
    }
    // A scene of another desk with its own hot key.
    void addForeignSceneWithKey() {
        SceneRecord scene =
            addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
        scene.configID = "another-desk";
        scene.hotKey = focusKey;
        controller->scenes().update(scene);
    }
    const std::string sceneID = "5A1E0000-0000-4000-8000-000000000002";
};

TEST_F(AppControllerHotKeysTest, TheKeysFollowThePreferencesAndTheScenesOfEveryDesk) {
    prefs.setUndoHotKey(undoKey);
    prefs.setSaveLayoutHotKey(std::nullopt);
    launch();
    EXPECT_EQ(registered(), (std::map<std::string, HotKeyCombo>{{"stash", Prefs::defaultStashHotKey},
                                                                {"restore", Prefs::defaultRestoreHotKey},
                                                                {"undo", undoKey}}));

    addForeignSceneWithKey();
    EXPECT_THAT(controller->reloadHotKeys(), IsEmpty());
    EXPECT_EQ(registered().at("scene:" + sceneID), focusKey);

    // Each key reaches its action on a later turn of the loop.
    press(focusKey);
    EXPECT_EQ(panel.activeSceneName(), std::optional<std::string>("Focus"));
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(0, 0, 1000, 1000));
    press(Prefs::defaultRestoreHotKey);  // restore now reverts the active scene
    EXPECT_EQ(panel.lastAction(), "Reverted Focus");
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    press(Prefs::defaultStashHotKey);
    EXPECT_TRUE(panel.isStashed());

    // A key cleared in the preferences is released at the next reload.
    prefs.setUndoHotKey(std::nullopt);
    controller->reloadHotKeys();
    EXPECT_FALSE(registered().count("undo"));
}

TEST_F(AppControllerHotKeysTest, WhilePausedNoKeyIsRegisteredAndTheyComeBackAfterwards) {
    launch();
    addForeignSceneWithKey();
    controller->reloadHotKeys();
    ASSERT_EQ(registered().size(), 4u);

    const Pid other = startOlderCopy();
    ASSERT_TRUE(controller->isPaused());
    EXPECT_THAT(registered(), IsEmpty());
    EXPECT_THAT(systemKeys.live(), IsEmpty());
    EXPECT_EQ(hotKeys->handlerCount(), 0u);

    world.quit(other);
    loop.runUntilIdle();
    EXPECT_EQ(registered().size(), 4u);
}

TEST_F(AppControllerHotKeysTest, ARefusedCombinationIsReportedAndTheOldOneKept) {
    launch();
    addForeignSceneWithKey();
    controller->reloadHotKeys();

    // The user gives the scene a combination another program holds.
    constexpr HotKeyCombo taken{0, HotKeyCombo::controlBit | HotKeyCombo::shiftBit};
    systemKeys.setTaken(taken.keyCode, taken.modifiers);
    auto scene = *controller->scenes().scene(*Uuid::fromString(sceneID));
    scene.hotKey = taken;
    controller->scenes().update(scene);
    const auto refusals = controller->reloadHotKeys();

    // Scene keys are released before they are registered again, so nothing is left to keep.
    EXPECT_THAT(refusals,
                ElementsAre(AppController::HotKeyRefusal{"scene:" + sceneID, "Focus", taken, std::nullopt}));
    EXPECT_FALSE(registered().count("scene:" + sceneID));
    EXPECT_EQ(countLines("hotkey: Focus not registered, " + taken.displayString() + " is taken"), 1u);

    // A standard key refused keeps the combination it had.
    systemKeys.setTaken(undoKey.keyCode, undoKey.modifiers);
    prefs.setStashHotKey(undoKey);
    const auto stashRefusals = controller->reloadHotKeys();
    ASSERT_EQ(stashRefusals.size(), 2u);
    EXPECT_EQ(stashRefusals[0],
              (AppController::HotKeyRefusal{"stash", "Stash", undoKey, Prefs::defaultStashHotKey}));
    EXPECT_EQ(registered().at("stash"), Prefs::defaultStashHotKey);
}

TEST_F(AppControllerHotKeysTest, KeysPressedAfterTheControllerIsGoneDoNothing) {
    prefs.setUndoHotKey(undoKey);
    launch();
    addForeignSceneWithKey();
    controller->reloadHotKeys();
    world.window(mailWindow).frame = Rect::make(5, 5, 800, 600);
    controller.reset();

    for (const auto& combo : {Prefs::defaultStashHotKey, Prefs::defaultRestoreHotKey,
                              Prefs::defaultSaveLayoutHotKey, undoKey, focusKey})
        press(combo);
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(5, 5, 800, 600));
    EXPECT_EQ(panel.lastAction(), "");
}

}  // namespace
}  // namespace ordalux
