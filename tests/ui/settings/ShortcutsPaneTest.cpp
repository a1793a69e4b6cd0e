// The Shortcuts pane on the real model and controller, on the simulated desk and the virtual clock.
#include <QApplication>
#include <QTest>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/EditingPanesFixture.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {
namespace {

using settingstest::editingCallsID;
using settingstest::editingFocusID;
using settingstest::editingShiftOption;

class ShortcutsPaneTest : public settingstest::EditingPanesTest {};

TEST_F(ShortcutsPaneTest, ShowsItsTexts) {
    addTwoScenes();
    const std::vector<std::string> shortcuts{
        "Shortcuts",
        "Keyboard Shortcuts",
        "Restore now",
        "Puts your windows back where they were.",
        "Save layout now",
        "Remembers your current window arrangement.",
        "Undo",
        "Undo last restore",
        "Puts the desk back the way it was right before the last restore.",
        "Stash",
        "Stash desk",
        "Hides every window; press again to bring the desk back.",
        "Nothing stashed right now. Press the shortcut to tuck the current desk away.",
        "Scenes",
        "Focus",
        "Calls"};
    EXPECT_THAT(texts(show<ShortcutsPane>()), ::testing::IsSupersetOf(shortcuts));
}

TEST_F(ShortcutsPaneTest, ShortcutsNameTheKeyThatHoldsACombinationAndOneAnotherProgramHolds) {
    systemKeys.setTaken(2, HotKeyCombo::controlBit | HotKeyCombo::shiftBit);
    auto* pane = show<ShortcutsPane>();
    HotKeyTrailing* restore = pane->deskRow("restore");
    EXPECT_EQ(restore->badgeText(), "⇧⌘R");
    EXPECT_EQ(restore->recorder()->button()->text(), "Change");
    EXPECT_EQ(pane->scenesSection(), nullptr);  // no scenes: the pane ends with the Stash card
    EXPECT_EQ(pane->stashStatus()->text(),
              "Nothing stashed right now. Press the shortcut to tuck the current desk away.");

    record(restore, Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(prefs.restoreHotKey(), (HotKeyCombo{1, editingShiftOption}));
    EXPECT_EQ(pane->deskRow("restore"), restore);  // patched in place, not rebuilt under its handler
    EXPECT_EQ(restore->badgeText(), "⌥⇧S");
    EXPECT_EQ(restore->recorder()->captionText(), "Already used by Stash");

    // Another program holds ⌃⇧D: the row keeps what really works and says why.
    HotKeyTrailing* undo = pane->deskRow("undo");
    record(undo, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undo->badgeText(), "");
    EXPECT_EQ(undo->recorder()->button()->text(), "Set shortcut");
    EXPECT_EQ(undo->recorder()->captionText(), "⌃⇧D is taken by another program");
    record(restore, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(restore->badgeText(), "⌥⇧S");
    EXPECT_EQ(restore->recorder()->captionText(), "⌃⇧D is taken by another program");

    // Delete clears: no badge (what clearing unregisters is the editor's, tests/app/editing).
    record(restore, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(prefs.restoreHotKey(), std::nullopt);
    EXPECT_EQ(restore->badgeText(), "");
    EXPECT_EQ(restore->recorder()->button()->text(), "Set shortcut");
}

// What a scene's key stores and registers is the editor's (tests/app/editing); here: the row's
// way there and what it shows.
TEST_F(ShortcutsPaneTest, ShortcutsListEveryScenesKeyUnderItsDeskAndRecordItInPlace) {
    addTwoScenes();
    auto* pane = show<ShortcutsPane>();
    ASSERT_NE(pane->scenesSection(), nullptr);
    ASSERT_TRUE(pane->sceneRow(*Uuid::fromString(editingFocusID)));
    HotKeyTrailing* focus = pane->sceneRow(*Uuid::fromString(editingFocusID))->hotKey;

    record(focus, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(scene(editingFocusID)->hotKey,
              (HotKeyCombo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit}));
    EXPECT_EQ(pane->sceneRow(*Uuid::fromString(editingFocusID))->hotKey, focus);
    EXPECT_EQ(focus->badgeText(), "⌃⌥1");

    // A scene removed elsewhere drops out at the next refresh.
    controller->scenes().remove(*Uuid::fromString(editingCallsID));
    editor().refresh();
    settle();
    EXPECT_FALSE(pane->sceneRow(*Uuid::fromString(editingCallsID)));
    EXPECT_TRUE(pane->sceneRow(*Uuid::fromString(editingFocusID)));
}

// A scene's desk name wraps when the pane is narrow: that row grows with it and the rows below
// move down, at the width the pane has now.
TEST_F(ShortcutsPaneTest, AShortcutsRowGrowsWhereItsDesksNameWraps) {
    addTwoScenes();
    SceneRecord focus = *scene(editingFocusID);
    focus.configID = "window-desk";
    controller->scenes().update(focus);
    Layout desk;
    desk.configID = focus.configID;
    desk.name = "The big desk by the north wall";
    controller->layouts().saveLearned(desk);
    editor().refresh();
    auto* pane = show<ShortcutsPane>();
    settle();
    QWidget* focusRow = pane->sceneList()->rowOf(*Uuid::fromString(editingFocusID));
    QWidget* callsRow = pane->sceneList()->rowOf(*Uuid::fromString(editingCallsID));
    ASSERT_TRUE(focusRow && callsRow);
    EXPECT_EQ(pane->sceneRow(*Uuid::fromString(editingFocusID))->subtitle->text(),
              "The big desk by the north wall");
    for (const int width : {640, 260}) {
        SCOPED_TRACE(width);
        pane->resize(width, 900);
        settle();
        for (QWidget* row : {focusRow, callsRow}) EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
        EXPECT_EQ(callsRow->y(), focusRow->y() + focusRow->height());
    }
    // One more line than the row of a desk whose name fits (which has a divider more).
    EXPECT_GT(focusRow->height(), callsRow->height() + 5);
}
}  // namespace
}  // namespace ordalux
