#include <gtest/gtest.h>

#include <algorithm>

#include "core/async/ManualMainLoop.h"
#include "engine/automation/HotKeyCenter.h"
#include "platform/sim/SimGlobalHotKeys.h"

namespace ordalux {
namespace {

constexpr HotKeyCombo kCmdS{1, HotKeyCombo::commandBit};
constexpr HotKeyCombo kCmdOptS{1, HotKeyCombo::commandBit | HotKeyCombo::optionBit};
constexpr HotKeyCombo kCmdR{15, HotKeyCombo::commandBit};
constexpr HotKeyCombo kShiftR{15, HotKeyCombo::shiftBit};

class HotKeyCenterTest : public ::testing::Test {
  protected:
    std::function<void()> note(std::string what) {
        return [this, what] { ran.push_back(what); };
    }
    std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    bool isLive(HotKeyCombo combo) {
        for (const auto& live : keys.live())
            if (live.keyCode == combo.keyCode && live.modifiers == combo.modifiers) return true;
        return false;
    }

    ManualMainLoop loop;
    SimGlobalHotKeys keys;
    std::shared_ptr<HotKeyCenter> center = HotKeyCenter::make(keys, loop);
    std::vector<std::string> ran;
};

TEST_F(HotKeyCenterTest, ReRegisteringReleasesTheOldKeyAndTakesTheNextNumericID) {
    EXPECT_TRUE(center->registerKey("stash", "Stash", kCmdS, note("stash 1")));
    EXPECT_TRUE(center->registerKey("restore", "Restore", kCmdR, note("restore")));
    EXPECT_TRUE(center->registerKey("stash", "Stash", kCmdOptS, note("stash 3")));

    EXPECT_EQ(center->numericID("stash"), 3u);
    EXPECT_EQ(keys.calls()[2],
              (SimGlobalHotKeys::Call{SimGlobalHotKeys::Call::Kind::unregistered, kCmdS.keyCode,
                                      kCmdS.modifiers, HotKeyID{HotKeyCenter::signature, 1}}));
    EXPECT_FALSE(isLive(kCmdS));
    EXPECT_TRUE(center->collisions(kCmdS, std::nullopt).empty());
    EXPECT_EQ(center->handlerCount(), 2u) << "the released key's action is dropped";
    EXPECT_EQ(keys.installCount(), 1);

    // The action runs on a later turn of the loop, not inside the event handler.
    EXPECT_EQ(keys.press(kCmdOptS.keyCode, kCmdOptS.modifiers), std::vector<int>{0});
    EXPECT_TRUE(ran.empty());
    loop.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"stash 3"});

    keys.press(kCmdS.keyCode, kCmdS.modifiers);
    EXPECT_EQ(keys.pressUnreadable(), 0);
    loop.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"stash 3"});
}

TEST_F(HotKeyCenterTest, ARefusedCombinationPutsThePreviousKeyBack) {
    ASSERT_TRUE(center->registerKey("stash", "Stash", kCmdS, note("old stash")));
    keys.setTaken(kCmdR.keyCode, kCmdR.modifiers);

    const auto refused = center->registerKey("stash", "Stash", kCmdR, note("new stash"));
    EXPECT_EQ(refused, (HotKeyCenter::Registration{false, kCmdS}));
    EXPECT_EQ(center->combo("stash"), kCmdS);
    EXPECT_EQ(center->numericID("stash"), 2u) << "numeric ids are never given twice";
    EXPECT_EQ(center->collisions(kCmdS, std::nullopt), std::vector<std::string>{"Stash"});
    EXPECT_EQ(center->handlerCount(), 1u);
    keys.press(kCmdS.keyCode, kCmdS.modifiers);
    loop.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"old stash"});

    // An id that had no key before is left without one.
    EXPECT_EQ(center->registerKey("undo", "Undo", kCmdR, note("undo")),
              (HotKeyCenter::Registration{false, {}}));
    EXPECT_FALSE(center->combo("undo"));
    EXPECT_TRUE(center->collisions(kCmdR, std::nullopt).empty());
}

TEST_F(HotKeyCenterTest, AnAnswerWithoutReferenceIsARefusalAndUsesUpNoNumericID) {
    keys.setAnswersWithoutReference(true);
    EXPECT_FALSE(center->registerKey("stash", "Stash", kCmdS, note("stash")));
    EXPECT_EQ(keys.installCount(), 1)
        << "the handler is installed by the first registration, even a refused one";
    keys.setAnswersWithoutReference(false);
    EXPECT_TRUE(center->registerKey("stash", "Stash", kCmdS, note("stash")));
    EXPECT_EQ(center->numericID("stash"), 1u);
    EXPECT_EQ(keys.installCount(), 1);
}

TEST_F(HotKeyCenterTest, RemovingByPrefixLeavesTheStandardKeys) {
    for (const char* id : {"stash", "restore", "savelayout", "undo"})
        center->registerKey(id, id, HotKeyCombo{static_cast<std::uint32_t>(std::string(id).size()), 0},
                            note(id));
    center->registerKey("scene:A", "Focus", kCmdS, note("A"));
    center->registerKey("scene:B", "Calls", kCmdR, note("B"));

    center->unregisterAll("scene:");
    EXPECT_FALSE(center->combo("scene:A"));
    EXPECT_FALSE(center->combo("scene:B"));
    EXPECT_EQ(keys.live().size(), 4u);
    EXPECT_EQ(center->handlerCount(), 4u);
    for (const char* id : {"stash", "restore", "savelayout", "undo"}) EXPECT_TRUE(center->combo(id)) << id;

    const auto calls = keys.calls().size();
    center->unregister("never-registered");
    EXPECT_EQ(keys.calls().size(), calls);
    center->unregister("stash");
    EXPECT_FALSE(center->combo("stash"));
    EXPECT_EQ(keys.live().size(), 3u);
}

TEST_F(HotKeyCenterTest, CollisionsNameTheOtherKeysOfTheSameCombination) {
    center->registerKey("scene:A", "Focus", kCmdS, note("A"));
    center->registerKey("scene:B", "Calls", kCmdS, note("B"));
    center->registerKey("savelayout", "Save layout", kCmdS, note("save"));
    center->registerKey("restore", "Restore", kShiftR, note("restore"));

    EXPECT_EQ(sorted(center->collisions(kCmdS, "scene:A")),
              (std::vector<std::string>{"Calls", "Save layout"}));
    EXPECT_EQ(sorted(center->collisions(kCmdS, std::nullopt)),
              (std::vector<std::string>{"Calls", "Focus", "Save layout"}));
    EXPECT_TRUE(center->collisions(kCmdR, std::nullopt).empty()) << "same key, other modifiers";

    // A press of a combination registered twice reaches both keys' actions.
    keys.press(kCmdS.keyCode, kCmdS.modifiers);
    loop.runUntilIdle();
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(HotKeyCenterTest, PressesAfterTheCentreIsGoneDoNothing) {
    center->registerKey("stash", "Stash", kCmdS, note("stash"));
    keys.press(kCmdS.keyCode, kCmdS.modifiers);
    center.reset();
    loop.runUntilIdle();
    EXPECT_EQ(keys.press(kCmdS.keyCode, kCmdS.modifiers), std::vector<int>{0});
    loop.runUntilIdle();
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace ordalux
