// Settings > Scenes with 1,000 scenes in the real Settings window: only the rows in view exist,
// and every row acts on the scene it shows now.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/kit/RowsInView.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ManyScenesFixture.h"
#include "ui/settings/ScenesSettingsPane.h"

namespace ordalux {
namespace {

class ScenesSettingsWithManyScenesTest : public settingstest::ManyScenesSettingsTest {
  public:
    ScenesSettingsPane* openScenes() { return dynamic_cast<ScenesSettingsPane*>(openSection("scenes")); }
    // Every row that exists shows its scene where that scene's entry lies.
    void expectRowsShowTheirScenes(ScenesSettingsPane* pane) {
        RowsInView* list = pane->list();
        std::size_t shown = 0;
        for (std::size_t i = 0; i < list->count(); ++i) {
            QWidget* row = list->rowOf(scene(i).id);
            if (!row) continue;
            ++shown;
            EXPECT_EQ(pane->row(scene(i).id)->name->text().toStdString(), scene(i).name);
            EXPECT_EQ(row->geometry(), list->entryRect(i)) << scene(i).name;
            EXPECT_EQ(row->height(), row->sizeHint().height()) << scene(i).name;
        }
        EXPECT_GT(shown, 0u);
        EXPECT_LT(list->builtRowCount(), 24u);  // a window's worth, not a thousand
    }
};

TEST_F(ScenesSettingsWithManyScenesTest, OnlyTheRowsInViewExistAndEachActsOnTheSceneItShows) {
    launch();
    ScenesSettingsPane* pane = openScenes();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->list()->count(), static_cast<std::size_t>(sceneCount));
    std::set<int> heights;
    for (std::size_t i = 0; i < pane->list()->count(); ++i)
        heights.insert(pane->list()->entryRect(i).height());
    EXPECT_EQ(heights.size(), 2u);  // with a caption under the recorder and without
    EXPECT_TRUE(pane->row(scene(0).id));
    EXPECT_FALSE(pane->row(scene(sceneCount - 1).id));
    expectRowsShowTheirScenes(pane);

    // Scrolled to the end: the last rows, and the add button under them.
    pageBar()->setValue(pageBar()->maximum());
    settle();
    EXPECT_FALSE(pane->row(scene(0).id));
    ASSERT_TRUE(pane->row(scene(sceneCount - 1).id));
    expectRowsShowTheirScenes(pane);
    EXPECT_TRUE(inView(pane->addButton()));

    // A row handed on to another scene switches that scene's option, with its own label.
    const auto last = *pane->row(scene(sceneCount - 1).id);
    EXPECT_EQ(last.options[1]->accessibleName(), "Hide other apps");
    QTest::mouseClick(last.options[1], Qt::LeftButton);
    settle();
    EXPECT_TRUE(controller->scenes().scene(scene(sceneCount - 1).id)->hidesOtherApps);
    EXPECT_EQ(std::count_if(editor().scenes().begin(), editor().scenes().end(),
                            [](const SceneRecord& s) { return s.hidesOtherApps; }),
              1);

    // An open name field stays with its scene while the page scrolls away and back.
    const Uuid renamed = scene(sceneCount - 2).id;
    QTest::mouseClick(pane->row(renamed)->rename, Qt::LeftButton);
    QLineEdit* field = pane->row(renamed)->field;
    ASSERT_TRUE(field->isVisibleTo(pane));
    field->setText(QStringLiteral("Late night"));
    pageBar()->setValue(0);
    settle();
    ASSERT_TRUE(pane->row(renamed));
    EXPECT_EQ(pane->row(renamed)->field, field);
    pageBar()->setValue(pageBar()->maximum());
    settle();
    EXPECT_EQ(pane->row(renamed)->field->text(), "Late night");
    QTest::keyClick(pane->row(renamed)->field, Qt::Key_Return);
    settle();
    EXPECT_EQ(controller->scenes().scene(renamed)->name, "Late night");
    expectRowsShowTheirScenes(pane);

    // A scene removed elsewhere: its row goes, the others move up to their places.
    controller->scenes().remove(scene(sceneCount - 1).id);
    editor().refresh();
    settle();
    EXPECT_EQ(pane->list()->count(), static_cast<std::size_t>(sceneCount - 1));
    expectRowsShowTheirScenes(pane);
}

// Tab goes through a row's controls (Rename, Delete, the three options, the shortcut), from its
// last to the next row's first, made and scrolled in as it comes, and out of the list to the add
// button; Backtab goes the way back.
TEST_F(ScenesSettingsWithManyScenesTest, TabWalksTheRowsInTheirOrderAndScrollsThemIn) {
    launch();
    ScenesSettingsPane* pane = openScenes();
    ASSERT_NE(pane, nullptr);
    auto stops = [&](std::size_t index) {
        const auto parts = *pane->row(scene(index).id);
        return std::vector<QWidget*>{parts.rename,     parts.remove,     parts.options[0],
                                     parts.options[1], parts.options[2], parts.hotKey->recorder()->button()};
    };
    const std::size_t last = 5;
    auto expectFocusOn = [&](std::size_t index, std::size_t stop) {
        SCOPED_TRACE(scene(index).name + " stop " + std::to_string(stop));
        QWidget* focus = window->window()->focusWidget();
        ASSERT_TRUE(pane->row(scene(index).id));
        EXPECT_EQ(focus, stops(index)[stop]);
        EXPECT_TRUE(inView(focus));
    };
    stops(0)[0]->setFocus(Qt::TabFocusReason);
    const std::size_t rows = 15;  // well past the first screen
    for (std::size_t index = 0; index < rows; ++index)
        for (std::size_t stop = 0; stop <= last; ++stop) {
            if (index + stop > 0) QTest::keyClick(window->window()->focusWidget(), Qt::Key_Tab);
            expectFocusOn(index, stop);
        }
    EXPECT_GT(pageBar()->value(), 0);
    for (std::size_t back = 0; back < last + 2; ++back)
        QTest::keyClick(window->window()->focusWidget(), Qt::Key_Backtab);
    expectFocusOn(rows - 2, last - 1);

    // From the last scene's last control on to the add button, and back.
    pageBar()->setValue(pageBar()->maximum());
    settle();
    stops(sceneCount - 1)[last]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->window()->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(window->window()->focusWidget(), pane->addButton());
    QTest::keyClick(window->window()->focusWidget(), Qt::Key_Backtab);
    expectFocusOn(sceneCount - 1, last);
    expectRowsShowTheirScenes(pane);
}

}  // namespace
}  // namespace ordalux
