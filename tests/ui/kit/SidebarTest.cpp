#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/Sidebar.h"

namespace ordalux {
namespace {

// A window of a button, a sidebar of three rows and another button, active and shown.
class SidebarTest : public ::testing::Test {
  public:
    void make(Sidebar::Look look) {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        before = new QPushButton(QStringLiteral("Before"));
        sidebar = new Sidebar(look);
        sidebar->addRow(QStringLiteral("display"), QStringLiteral("Desks"), QStringLiteral("desks"));
        sidebar->addRow(QStringLiteral("square.3.layers.3d"), QStringLiteral("Scenes"),
                        QStringLiteral("scenes"));
        sidebar->addRow(QStringLiteral("gearshape"), QStringLiteral("Rules"), QStringLiteral("rules"));
        after = new QPushButton(QStringLiteral("After"));
        column->addWidget(before);
        column->addWidget(sidebar);
        column->addWidget(after);
        window->resize(200, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        picks = std::make_unique<QSignalSpy>(sidebar, &Sidebar::picked);
    }
    std::vector<std::string> picked() const {
        std::vector<std::string> ids;
        for (const auto& pick : *picks) ids.push_back(pick.at(0).toString().toStdString());
        return ids;
    }
    void click(QPoint at) { QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, at); }
    // Where the keyboard is: the sidebar's row, or the button's title.
    std::string keyboard() const {
        QWidget* focus = QApplication::focusWidget();
        if (focus == sidebar) return "row " + std::to_string(sidebar->currentRow());
        if (auto* button = qobject_cast<QPushButton*>(focus)) return button->text().toStdString();
        return "elsewhere";
    }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    std::unique_ptr<QWidget> window;
    QPushButton* before = nullptr;
    Sidebar* sidebar = nullptr;
    QPushButton* after = nullptr;
    std::unique_ptr<QSignalSpy> picks;
};

TEST_F(SidebarTest, InsetRowsArePickedByAPressAndAReleaseOnTheRowItselfAndSelectingNeverPicks) {
    make(Sidebar::Look::inset);
    sidebar->select(QStringLiteral("desks"));
    EXPECT_EQ(sidebar->selectedID(), QStringLiteral("desks"));
    // Rows 6 in from either side and 2 apart, the sidebar exactly as tall as they are.
    const QRect first = sidebar->rowRect(0);
    EXPECT_EQ(first, QRect(6, 0, sidebar->viewport()->width() - 12, first.height()));
    EXPECT_EQ(sidebar->rowRect(1).top(), first.bottom() + 1 + 2);
    EXPECT_EQ(sidebar->height(), sidebar->rowRect(2).bottom() + 1);

    // The pointing hand over a row only, as over a link.
    QTest::mouseMove(sidebar->viewport(), sidebar->rowRect(1).center());
    EXPECT_EQ(sidebar->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(sidebar->viewport(), QPoint(first.center().x(), first.bottom() + 1));
    EXPECT_EQ(sidebar->viewport()->cursor().shape(), Qt::ArrowCursor);

    click(sidebar->rowRect(1).center());
    EXPECT_EQ(picked(), std::vector<std::string>{"scenes"});
    // The owner selects what its model then holds; the pick alone selects nothing.
    EXPECT_EQ(sidebar->selectedID(), QStringLiteral("desks"));

    // Not picks: a press carried off to another row, the gap between rows, the side inset,
    // another button.
    QTest::mousePress(sidebar->viewport(), Qt::LeftButton, {}, sidebar->rowRect(0).center());
    QTest::mouseRelease(sidebar->viewport(), Qt::LeftButton, {}, sidebar->rowRect(2).center());
    click(QPoint(first.center().x(), first.bottom() + 1));
    click(QPoint(2, first.center().y()));
    QTest::mouseClick(sidebar->viewport(), Qt::RightButton, {}, first.center());
    EXPECT_EQ(picks->size(), 1);

    sidebar->select(QStringLiteral("rules"));
    sidebar->select(QStringLiteral("unknown"));
    EXPECT_EQ(sidebar->selectedID(), QString());
    EXPECT_EQ(picks->size(), 1);
}

TEST_F(SidebarTest, InsetRowsAreKeyboardStopsOfTheirOwnAndSpacePicksTheOneWithTheKeyboard) {
    make(Sidebar::Look::inset);
    sidebar->select(QStringLiteral("rules"));
    before->setFocus(Qt::OtherFocusReason);
    struct Step {
        Qt::Key key;
        const char* then;
    };
    const Step steps[] = {
        {Qt::Key_Tab, "row 0"},     {Qt::Key_Tab, "row 1"}, {Qt::Key_Down, "row 2"}, {Qt::Key_Down, "After"},
        {Qt::Key_Backtab, "row 2"}, {Qt::Key_Up, "row 1"},  {Qt::Key_Left, "row 0"}, {Qt::Key_Right, "row 1"},
        {Qt::Key_Backtab, "row 0"}, {Qt::Key_Up, "Before"}, {Qt::Key_Tab, "row 0"},  {Qt::Key_Down, "row 1"},
        {Qt::Key_D, "row 1"},  // no search by letter: the keyboard stays and nothing is picked
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(keyboard(), step.then) << "after key " << std::hex << step.key;
    }
    EXPECT_EQ(picks->size(), 0);
    EXPECT_EQ(sidebar->selectedID(), QStringLiteral("rules"));

    press(Qt::Key_Space);
    EXPECT_EQ(picked(), std::vector<std::string>{"scenes"});
    // Choosing another section leaves the keyboard where it was.
    sidebar->select(QStringLiteral("desks"));
    EXPECT_EQ(keyboard(), "row 1");
    EXPECT_EQ(picks->size(), 1);
}

TEST_F(SidebarTest, TheListLookPicksOnEveryChangeOfTheSelectionButSelectingIsQuiet) {
    make(Sidebar::Look::list);
    sidebar->select(QStringLiteral("scenes"));
    sidebar->select(QStringLiteral("scenes"));
    EXPECT_EQ(sidebar->currentRow(), 1);
    EXPECT_EQ(picks->size(), 0);
    // The room above the first row.
    EXPECT_GE(sidebar->viewport()->y() + sidebar->rowRect(0).top(), Sidebar::listTopMargin);

    sidebar->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);  // the arrows move the selection itself
    click(sidebar->rowRect(0).center());
    click(sidebar->rowRect(0).center());  // the selected row again: no change, no pick
    sidebar->clearSelection();            // nothing selected: a pick of nothing
    EXPECT_EQ(picked(), (std::vector<std::string>{"rules", "desks", ""}));
}

// The style frames the keyboard's row around its title alone, which would split the selected
// row's fill in two: the row stays one even fill, and the keyboard on it shows as the ring round it.
TEST_F(SidebarTest, TheSelectedListRowIsOneEvenFillAndWearsTheRingWithTheKeyboardOnIt) {
    make(Sidebar::Look::list);
    sidebar->select(QStringLiteral("scenes"));
    const QRect row = sidebar->rowRect(1).translated(sidebar->viewport()->pos());
    before->setFocus(Qt::OtherFocusReason);
    const QImage away = sidebar->grab(row).toImage();
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    sidebar->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(keyboard(), "row 1");
    const QImage onIt = sidebar->grab(row).toImage();
    EXPECT_NE(onIt, away);
    // Above and below the symbol and the title, clear of the rounded ends, one colour.
    const QColor fill = sidebar->palette().color(QPalette::Highlight);
    for (const int y : {3, onIt.height() - 4})
        for (int x = 12; x < onIt.width() - 12; ++x)
            ASSERT_EQ(onIt.pixelColor(x, y).name().toStdString(), fill.name().toStdString()) << x << "," << y;
    // The ring: two pixels of the accent, one pixel out from the fill's side.
    EXPECT_EQ(onIt.pixelColor(2, onIt.height() / 2).name().toStdString(),
              focusring::colour(sidebar).name().toStdString());
    EXPECT_NE(away.pixelColor(2, away.height() / 2).name().toStdString(),
              focusring::colour(sidebar).name().toStdString());
}

}  // namespace
}  // namespace ordalux
