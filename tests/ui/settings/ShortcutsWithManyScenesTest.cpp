// Settings > Shortcuts with 1,000 scenes in the real Settings window: only the scenes' rows in
// view exist, every row shows and records the scene it shows now, and a listening recorder or a
// focused row stays with its scene while the page scrolls.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ManyScenesFixture.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {
namespace {

class ShortcutsWithManyScenesTest : public settingstest::ManyScenesSettingsTest {
  public:
    ShortcutsPane* openShortcuts() { return dynamic_cast<ShortcutsPane*>(openSection("shortcuts")); }
    QWidget* focus() { return window->window()->focusWidget(); }
    QAbstractButton* recorderOf(ShortcutsPane* pane, std::size_t index) {
        const auto row = pane->sceneRow(scene(index).id);
        return row ? row->hotKey->recorder()->button() : nullptr;
    }
    // Every row that exists shows its scene where that scene's entry lies, at the height it asks for.
    void expectRowsShowTheirScenes(ShortcutsPane* pane) {
        RowsInView* list = pane->sceneList();
        std::size_t shown = 0;
        for (std::size_t i = 0; i < list->count(); ++i) {
            QWidget* row = list->rowOf(scene(i).id);
            if (!row) continue;
            ++shown;
            SCOPED_TRACE(scene(i).name);
            const auto parts = *pane->sceneRow(scene(i).id);
            EXPECT_EQ(parts.title->text().toStdString(), scene(i).name);
            // What a screen reader says of the row is its scene's name too.
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(parts.title)->text(QAccessible::Name).toStdString(),
                scene(i).name);
            EXPECT_EQ(parts.subtitle->text(), "Desk setup");
            EXPECT_EQ(parts.hotKey->recorder()->combo(), editor().hotKeyStatus(scene(i)).shown);
            EXPECT_EQ(parts.divider->isHidden(), i + 1 == list->count());
            EXPECT_EQ(row->geometry(), list->entryRect(i));
            EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
        }
        EXPECT_GT(shown, 0u);
        EXPECT_LT(list->builtRowCount(), 24u);  // a window's worth, not a thousand
    }
    void startListening(QAbstractButton* recorder) {
        loop.advanceSeconds(1);
        QTest::mouseClick(recorder, Qt::LeftButton);
    }
};

TEST_F(ShortcutsWithManyScenesTest, OnlyTheRowsInViewExistAndEachShowsAndRecordsItsScene) {
    launch();
    ShortcutsPane* pane = openShortcuts();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->sceneList()->count(), static_cast<std::size_t>(sceneCount));
    EXPECT_TRUE(pane->sceneRow(scene(0).id));
    EXPECT_FALSE(pane->sceneRow(scene(sceneCount - 1).id));
    expectRowsShowTheirScenes(pane);

    // Scrolled to the end: the last rows, the last without a divider.
    pageBar()->setValue(pageBar()->maximum());
    settle();
    EXPECT_FALSE(pane->sceneRow(scene(0).id));
    ASSERT_TRUE(pane->sceneRow(scene(sceneCount - 1).id));
    expectRowsShowTheirScenes(pane);
    EXPECT_TRUE(inView(pane->sceneRow(scene(sceneCount - 1).id)->title));

    // A row handed on to another scene records that scene's key.
    const Uuid last = scene(sceneCount - 1).id;
    startListening(recorderOf(pane, sceneCount - 1));
    QTest::keyClick(focus(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    settle();
    const HotKeyCombo recorded{38, HotKeyCombo::controlBit | HotKeyCombo::optionBit | HotKeyCombo::shiftBit};
    EXPECT_EQ(controller->scenes().scene(last)->hotKey, recorded);
    EXPECT_EQ(pane->sceneRow(last)->hotKey->recorder()->combo(), recorded);
    std::size_t withIt = 0;
    for (const SceneRecord& s : editor().scenes()) withIt += s.hotKey == recorded ? 1 : 0;
    EXPECT_EQ(withIt, 1u);

    // A scene removed elsewhere: its row goes, the one above becomes the last.
    controller->scenes().remove(last);
    editor().refresh();
    settle();
    EXPECT_EQ(pane->sceneList()->count(), static_cast<std::size_t>(sceneCount - 1));
    EXPECT_FALSE(pane->sceneRow(last));
    expectRowsShowTheirScenes(pane);
}

// A recorder that listens, and a row that holds the keyboard focus, keep their scenes while the
// page scrolls away and back; the key pressed then goes to the scene the recorder was started on.
TEST_F(ShortcutsWithManyScenesTest, AListeningRecorderAndAFocusedRowKeepTheirScenesWhileThePageScrolls) {
    launch();
    ShortcutsPane* pane = openShortcuts();
    ASSERT_NE(pane, nullptr);
    const Uuid listening = scene(2).id;
    QAbstractButton* recorder = recorderOf(pane, 2);
    startListening(recorder);
    ASSERT_TRUE(pane->sceneRow(listening)->hotKey->recorder()->isRecording());

    pageBar()->setValue(pageBar()->maximum());  // the wheel scrolls while it listens
    settle();
    ASSERT_TRUE(pane->sceneRow(listening));
    EXPECT_EQ(pane->sceneRow(listening)->hotKey->recorder()->button(), recorder);
    EXPECT_TRUE(pane->sceneRow(listening)->hotKey->recorder()->isRecording());
    expectRowsShowTheirScenes(pane);
    QTest::keyClick(focus(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    settle();
    const HotKeyCombo recorded{40, HotKeyCombo::controlBit | HotKeyCombo::optionBit | HotKeyCombo::shiftBit};
    EXPECT_EQ(controller->scenes().scene(listening)->hotKey, recorded);
    EXPECT_NE(controller->scenes().scene(scene(sceneCount - 1).id)->hotKey, recorded);

    // Done listening and out of view, the row goes back to the rows in view at the next scroll.
    pageBar()->setValue(pageBar()->maximum() - 1);
    settle();
    EXPECT_FALSE(pane->sceneRow(listening));

    // The keyboard focus holds a row the same way.
    pageBar()->setValue(0);
    settle();
    const Uuid focused = scene(3).id;
    recorderOf(pane, 3)->setFocus(Qt::TabFocusReason);
    pageBar()->setValue(pageBar()->maximum());
    settle();
    ASSERT_TRUE(pane->sceneRow(focused));
    EXPECT_EQ(focus(), recorderOf(pane, 3));
    expectRowsShowTheirScenes(pane);
}

// Tab goes from the Stash row's recorder into the scenes' rows and from each to the next, made
// and scrolled in as it comes; Backtab goes the way back.
TEST_F(ShortcutsWithManyScenesTest, TabWalksTheScenesRowsInTheirOrderAndScrollsThemIn) {
    launch();
    ShortcutsPane* pane = openShortcuts();
    ASSERT_NE(pane, nullptr);
    auto expectFocusOn = [&](std::size_t index) {
        SCOPED_TRACE(scene(index).name);
        ASSERT_TRUE(pane->sceneRow(scene(index).id));
        EXPECT_EQ(focus(), recorderOf(pane, index));
        EXPECT_TRUE(inView(focus()));
    };
    QAbstractButton* stash = pane->deskRow("stash")->recorder()->button();
    stash->setFocus(Qt::TabFocusReason);
    const std::size_t rows = 20;  // well past the first screen
    for (std::size_t index = 0; index < rows; ++index) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        expectFocusOn(index);
    }
    EXPECT_GT(pageBar()->value(), 0);
    for (std::size_t back = 0; back < 3; ++back) QTest::keyClick(focus(), Qt::Key_Backtab);
    expectFocusOn(rows - 4);

    pageBar()->setValue(0);
    settle();
    recorderOf(pane, 0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_EQ(focus(), stash);
    expectRowsShowTheirScenes(pane);

    // A key recorded from the keyboard alone leaves the focus on its row's recorder.
    recorderOf(pane, 1)->setFocus(Qt::TabFocusReason);
    loop.advanceSeconds(1);
    QTest::keyClick(focus(), Qt::Key_Space);
    ASSERT_TRUE(pane->sceneRow(scene(1).id)->hotKey->recorder()->isRecording());
    QTest::keyClick(focus(), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    settle();
    const HotKeyCombo recorded{37, HotKeyCombo::controlBit | HotKeyCombo::optionBit | HotKeyCombo::shiftBit};
    EXPECT_EQ(controller->scenes().scene(scene(1).id)->hotKey, recorded);
    EXPECT_EQ(focus(), recorderOf(pane, 1));
}

// The keyboard on a scene's recorder while that scene is removed elsewhere (the Layouts window,
// the panel), at the list's top, in its middle and at its end: the row goes to another scene, the
// keyboard to the recorder of the scene that followed, else of the one before, in view and with
// its ring; Space there records that scene's key, no other's.
TEST_F(ShortcutsWithManyScenesTest,
       ASceneRemovedUnderTheKeyboardLeavesItOnTheRecorderOfTheSceneThatTookItsPlace) {
    launch();
    ShortcutsPane* pane = openShortcuts();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    const auto inWindow = [this](const QWidget* w) {
        return QRect(w->mapTo(window->window(), QPoint()), w->size());
    };
    struct Case {
        const char* where;
        std::size_t removed;  // the scene's index then
        std::size_t after;    // the index of the scene whose recorder has the keyboard after
    };
    const Case cases[] = {{"top", 0, 0}, {"middle", 500, 500}, {"end", sceneCount - 3, sceneCount - 4}};
    int key = Qt::Key_A;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pane->sceneList()->scrollToEntry(c.removed);
        settle();
        const Uuid gone = scene(c.removed).id;
        ASSERT_NE(recorderOf(pane, c.removed), nullptr);
        recorderOf(pane, c.removed)->setFocus(Qt::TabFocusReason);
        const Uuid standing =
            scene(c.removed + 1 == editor().scenes().size() ? c.removed - 1 : c.removed + 1).id;
        editor().removeScene(gone);
        settle();
        ASSERT_FALSE(controller->scenes().scene(gone));
        ASSERT_EQ(scene(c.after).id, standing);
        QAbstractButton* recorder = recorderOf(pane, c.after);
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(focus(), recorder);
        EXPECT_TRUE(inView(recorder));
        const QWidget* ring = focusring::shownRing(window->window());
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(inWindow(ring).contains(inWindow(recorder)));

        loop.advanceSeconds(1);
        QTest::keyClick(focus(), Qt::Key_Space);
        ASSERT_TRUE(pane->sceneRow(standing)->hotKey->recorder()->isRecording());
        QTest::keyClick(focus(), static_cast<Qt::Key>(key++),
                        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        settle();
        const auto recorded = controller->scenes().scene(standing)->hotKey;
        ASSERT_TRUE(recorded);
        std::size_t withIt = 0;
        for (const SceneRecord& s : editor().scenes()) withIt += s.hotKey == recorded ? 1 : 0;
        EXPECT_EQ(withIt, 1u);
    }
}

}  // namespace
}  // namespace ordalux
