#include "app/hotkeys/HotKeyStatus.h"

#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"

namespace ordalux {
namespace {

constexpr HotKeyCombo stashKey = Prefs::defaultStashHotKey;
constexpr HotKeyCombo restoreKey = Prefs::defaultRestoreHotKey;
constexpr HotKeyCombo grabbedElsewhere{2, HotKeyCombo::controlBit | HotKeyCombo::shiftBit};

class HotKeyStatusTest : public controllertest::AppControllerTest {
  public:
    HotKeyStatus restoreStatus() { return HotKeyStatus::of(*controller, "restore", prefs.restoreHotKey()); }
};

TEST_F(HotKeyStatusTest, ARowShowsWhatReallyWorksAndWhyTheStoredKeyDoesNot) {
    systemKeys.setTaken(grabbedElsewhere.keyCode, grabbedElsewhere.modifiers);
    launch();
    EXPECT_EQ(restoreStatus(), (HotKeyStatus{restoreKey, std::nullopt, std::nullopt}));

    // Another of the program's keys on the combination: registered all the same, and named.
    prefs.setRestoreHotKey(stashKey);
    controller->reloadHotKeys();
    EXPECT_EQ(restoreStatus(), (HotKeyStatus{stashKey, std::nullopt, "Stash"}));

    // Another program holds it: the previous key stays registered, the row shows that one and
    // names the refused one; the log still says so.
    prefs.setRestoreHotKey(grabbedElsewhere);
    controller->reloadHotKeys();
    EXPECT_EQ(restoreStatus(), (HotKeyStatus{stashKey, grabbedElsewhere, "Stash"}));
    EXPECT_EQ(countLines("hotkey: Restore now not registered, ⌃⇧D is taken, kept ⌥⇧S"), 1u);

    // Without a previous key nothing works for the row.
    prefs.setUndoHotKey(grabbedElsewhere);
    controller->reloadHotKeys();
    EXPECT_EQ(HotKeyStatus::of(*controller, "undo", prefs.undoHotKey()),
              (HotKeyStatus{std::nullopt, grabbedElsewhere, std::nullopt}));

    // Paused, nothing is registered: the stored keys are shown as they are, without captions.
    startOlderCopy();
    EXPECT_EQ(restoreStatus(), (HotKeyStatus{grabbedElsewhere, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace ordalux
