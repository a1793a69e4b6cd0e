// Settings > Scenes on the real model and controller, on the simulated desk and the virtual clock.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/EditingPanesFixture.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ScenesSettingsPane.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {
namespace {

using settingstest::editingCallsID;
using settingstest::editingFocusID;
using settingstest::editingShiftOption;

class ScenesSettingsPaneTest : public settingstest::EditingPanesTest {};

TEST_F(ScenesSettingsPaneTest, ShowsItsTexts) {
    addTwoScenes();
    const std::vector<std::string> scenes{"Scenes",
                                          "Switch by hotkey or from the menu",
                                          "Saved scenes",
                                          "Focus",
                                          "Open missing apps",
                                          "Hide other apps",
                                          "Close other apps",
                                          "Add scene from current windows"};
    EXPECT_THAT(texts(show<ScenesSettingsPane>()), ::testing::IsSupersetOf(scenes));
}

// How a typed name is cleaned is the editor's (tests/app/editing); here: the field's way there.
TEST_F(ScenesSettingsPaneTest, ARenameFieldOpensWithTheNameStoresOnReturnAndClosesOnEscape) {
    struct Case {
        QString typed;
        std::string stored;
    };
    const Case cases[] = {
        {QStringLiteral("   Deep work   "), "Deep work"},
        {QStringLiteral("    "), "Deep work"},  // blank: unchanged
    };
    addTwoScenes();
    auto* pane = show<ScenesSettingsPane>();
    const Uuid id = *Uuid::fromString(editingFocusID);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto parts = *pane->row(id);
        QTest::mouseClick(parts.rename, Qt::LeftButton);
        EXPECT_TRUE(parts.field->isVisibleTo(pane));
        EXPECT_EQ(parts.field->text().toStdString(), scene(editingFocusID)->name);
        parts.field->setText(c.typed);
        QTest::keyClick(parts.field, Qt::Key_Return);
        settle();
        EXPECT_EQ(scene(editingFocusID)->name, c.stored);
        EXPECT_FALSE(pane->row(id)->field->isVisibleTo(pane));
        EXPECT_EQ(pane->row(id)->name->text().toStdString(), c.stored);
    }
    // Escape closes the field without saving.
    auto parts = *pane->row(id);
    QTest::mouseClick(parts.rename, Qt::LeftButton);
    parts.field->setText(QStringLiteral("Elsewhere"));
    QTest::keyClick(parts.field, Qt::Key_Escape);
    EXPECT_FALSE(parts.field->isVisibleTo(pane));
    EXPECT_EQ(scene(editingFocusID)->name, cases[1].stored);
}

// Which fields an option writes and what a delete removes are the editor's (tests/app/editing);
// here: the switch's and the confirmation's way there.
TEST_F(ScenesSettingsPaneTest, ASceneOptionSwitchReachesTheSceneAndDeletingAsksFirst) {
    addTwoScenes();
    auto* pane = show<ScenesSettingsPane>();
    const Uuid id = *Uuid::fromString(editingFocusID);
    QTest::mouseClick(pane->row(id)->options[1], Qt::LeftButton);  // Hide other apps
    settle();
    EXPECT_TRUE(scene(editingFocusID)->hidesOtherApps);

    for (const bool confirm : {false, true}) {
        QTest::mouseClick(pane->row(id)->remove, Qt::LeftButton);
        QWidget* question = pane->openConfirmation();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), "Delete this scene?");
        EXPECT_TRUE(scene(editingFocusID));  // nothing goes before the answer
        QTest::mouseClick(
            sheetButton(question, confirm ? QStringLiteral("Delete scene") : QStringLiteral("Cancel")),
            Qt::LeftButton);
        settle();
        EXPECT_EQ(scene(editingFocusID).has_value(), !confirm);
        EXPECT_EQ(pane->row(id).has_value(), !confirm);
        EXPECT_EQ(pane->openConfirmation(), nullptr);
    }
}

// The keyboard goes through a scene's row as it reads (Rename, Delete, the three options, the
// shortcut) and on to the next row, every control showing the ring while it has the keyboard;
// Space acts on the one that shows it.
TEST_F(ScenesSettingsPaneTest, TabGoesThroughASceneRowShowingWhereItIsAndSpaceActsOnIt) {
    addTwoScenes();
    auto* pane = show<ScenesSettingsPane>();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    settle();
    const auto first = *pane->row(*Uuid::fromString(editingFocusID));
    const auto second = *pane->row(*Uuid::fromString(editingCallsID));
    const std::vector<QWidget*> order{first.rename,     first.remove,     first.options[0],
                                      first.options[1], first.options[2], first.hotKey->recorder()->button(),
                                      second.rename};
    order.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order[i]) << i;
        const QWidget* ring = focusring::shownRing(host);
        ASSERT_NE(ring, nullptr) << i;
        EXPECT_TRUE(QRect(ring->mapTo(host, QPoint()), ring->size())
                        .contains(QRect(order[i]->mapTo(host, QPoint()), order[i]->size())))
            << i;
    }
    // Back on Hide other apps, Space switches it; on Delete, Space asks.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), first.options[1]);
    QTest::keyClick(first.options[1], Qt::Key_Space);
    settle();
    EXPECT_TRUE(scene(editingFocusID)->hidesOtherApps);
    EXPECT_EQ(QApplication::focusWidget(), first.options[1]);
    first.remove->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(first.remove, Qt::Key_Space);
    ASSERT_NE(pane->openConfirmation(), nullptr);
    EXPECT_EQ(pane->openConfirmation()->windowTitle(), "Delete this scene?");
}

// A key cap coming or going, or the recorder listening, moves nothing: the row keeps its height,
// the one it is laid out at and the one it asks for.
TEST_F(ScenesSettingsPaneTest, ASceneRowKeepsOneHeightWithOrWithoutAShortcut) {
    addTwoScenes();
    auto* pane = show<ScenesSettingsPane>();
    const Uuid id = *Uuid::fromString(editingFocusID);
    auto body = [&] {
        settle();
        return pane->row(id)->name->parentWidget();  // the row's lines
    };
    const int height = body()->height();
    ASSERT_GT(height, 0);
    EXPECT_EQ(body()->sizeHint().height(), height);

    HotKeyTrailing* keys = pane->row(id)->hotKey;
    record(keys, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(pane->row(id)->hotKey->badgeText(), "⌃⌥1");
    EXPECT_EQ(body()->height(), height) << "with a shortcut";
    EXPECT_EQ(body()->sizeHint().height(), height) << "with a shortcut";

    loop.advanceSeconds(1);
    QTest::mouseClick(pane->row(id)->hotKey->recorder()->button(), Qt::LeftButton);
    ASSERT_TRUE(pane->row(id)->hotKey->recorder()->isRecording());
    EXPECT_EQ(body()->height(), height) << "listening";
    EXPECT_EQ(body()->sizeHint().height(), height) << "listening";
    QTest::keyClick(host, Qt::Key_Backspace);  // clears the key
    EXPECT_EQ(scene(editingFocusID)->hotKey, std::nullopt);
    EXPECT_EQ(body()->height(), height) << "cleared";
}

// A key already used elsewhere: "Change" stays beside its key cap on one line, the caption under
// them, on the side the pane puts the key on: the leading side in Scenes, where the key cap keeps
// its place; the trailing one in Shortcuts, where "Change" keeps the row's end as in the rows
// without a clash.
TEST_F(ScenesSettingsPaneTest, ChangeStaysBesideItsKeyCapWhenTheKeyIsAlreadyUsed) {
    addTwoScenes();
    const auto inPane = [](const QWidget* w, const QWidget* pane) {
        return QRect(w->mapTo(pane, QPoint(0, 0)), w->size());
    };
    const auto beside = [&](HotKeyTrailing* keys, const QWidget* pane, int spacing) {
        const QRect cap = inPane(keys->findChild<KeycapBadge*>(), pane);
        const QRect change = inPane(keys->recorder()->button(), pane);
        EXPECT_EQ(keys->recorder()->button()->text(), "Change");
        EXPECT_EQ(change.left() - cap.right() - 1, spacing) << "key cap to Change";
        EXPECT_LE(std::abs(change.center().y() - cap.center().y()), 1) << "on one line";
        const QLabel* caption = nullptr;
        for (const QLabel* label : keys->findChildren<QLabel*>())
            if (label->text() == keys->recorder()->captionText()) caption = label;
        EXPECT_TRUE(caption && inPane(caption, pane).top() > change.bottom()) << "the caption under them";
    };
    {
        SCOPED_TRACE("Scenes");
        auto* pane = show<ScenesSettingsPane>();
        const Uuid id = *Uuid::fromString(editingFocusID);
        editor().setSceneHotKey(id, HotKeyCombo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit});
        settle();
        HotKeyTrailing* keys = pane->row(id)->hotKey;
        ASSERT_EQ(keys->recorder()->captionText(), "");
        const int capLeft = inPane(keys->findChild<KeycapBadge*>(), pane).left();
        editor().setSceneHotKey(id, prefs.restoreHotKey());
        settle();
        keys = pane->row(id)->hotKey;
        ASSERT_EQ(keys->recorder()->captionText(), "Already used by Restore now");
        beside(keys, pane, 10);
        EXPECT_EQ(inPane(keys->findChild<KeycapBadge*>(), pane).left(), capLeft) << "the key cap's place";
        const QLabel* caption = nullptr;
        for (const QLabel* label : keys->findChildren<QLabel*>())
            if (label->text() == keys->recorder()->captionText()) caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(inPane(caption, pane).left(), capLeft) << "the caption from the key cap on";
    }
    {
        SCOPED_TRACE("Shortcuts");
        auto* pane = show<ShortcutsPane>();
        HotKeyTrailing* restore = pane->deskRow("restore");
        record(restore, Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier);
        ASSERT_EQ(restore->recorder()->captionText(), "Already used by Stash");
        beside(restore, pane, 8);
        EXPECT_EQ(inPane(restore->recorder()->button(), pane).right(),
                  inPane(pane->deskRow("savelayout")->recorder()->button(), pane).right())
            << "Change at the row's end";
    }
}

// The name field open: the row keeps its height (so no row under it moves), and the field shows
// whole, clear of the options under it.
TEST_F(ScenesSettingsPaneTest, ASceneRowKeepsItsHeightWhileItsNameFieldIsOpen) {
    addTwoScenes();
    auto* pane = show<ScenesSettingsPane>();
    const Uuid id = *Uuid::fromString(editingFocusID);
    const Uuid below = *Uuid::fromString(editingCallsID);
    auto body = [&] { return pane->row(id)->name->parentWidget(); };  // the row's lines
    auto top = [&](const QWidget* w) { return w->mapTo(pane, QPoint(0, 0)).y(); };
    settle();
    const int height = body()->height();
    const int belowTop = top(pane->row(below)->name);
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        if (open)
            QTest::mouseClick(pane->row(id)->rename, Qt::LeftButton);
        else
            QTest::keyClick(pane->row(id)->field, Qt::Key_Escape);
        settle();
        ASSERT_EQ(pane->row(id)->field->isVisibleTo(pane), open);
        EXPECT_EQ(body()->height(), height);
        EXPECT_EQ(body()->sizeHint().height(), height);
        EXPECT_EQ(top(pane->row(below)->name), belowTop);
    }
    QTest::mouseClick(pane->row(id)->rename, Qt::LeftButton);
    settle();
    const QLineEdit* field = pane->row(id)->field;
    EXPECT_GE(field->height(), field->sizeHint().height()) << "not squeezed";
    EXPECT_TRUE(body()->rect().contains(QRect(field->mapTo(body(), QPoint(0, 0)), field->size())));
    EXPECT_LE(top(field) + field->height(), top(pane->row(id)->options[0]));
}
}  // namespace
}  // namespace ordalux
