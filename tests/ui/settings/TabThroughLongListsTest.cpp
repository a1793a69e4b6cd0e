// Tab and Shift+Tab into and out of the long lists of the real Settings window, wherever the
// page happens to be scrolled: they go as through the same list with every row built.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ScenesSettingsPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowFixture.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {
namespace {

using settingstest::pressKey;

// The real Settings window on the screen named by the parameter: it opens on the one under the
// pointer.
class TabThroughLongListsTest : public settingstest::SettingsWindowTest,
                                public ::testing::WithParamInterface<const char*> {
  public:
    TabThroughLongListsTest() : pointerWas_(QCursor::pos()) {}
    ~TabThroughLongListsTest() override { QCursor::setPos(pointerWas_); }

    static QScreen* screenNamed(const std::string& name) {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name().toStdString() == name) return screen;
        return nullptr;
    }
    // The control with the keyboard, for a failure's message: its kind, name and the entry it
    // stands for.
    static std::string described(const QWidget* control) {
        if (!control) return "none";
        std::string text =
            std::string(control->metaObject()->className()) + " " + control->accessibleName().toStdString();
        for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
            if (const auto* label = w->findChild<StyledLabel*>(); label && !label->text().isEmpty())
                return text + " of " + label->text().toStdString();
        return text;
    }
    // Where a widget lies in its window.
    static QRect inWindow(const QWidget* widget) {
        return {widget->mapTo(widget->window(), QPoint()), widget->size()};
    }

  private:
    QPoint pointerWas_;
};

// Settings > Automation with 60 triggers, Settings > Scenes with 70 scenes and the scenes' rows of
// Settings > Shortcuts. The sidebar's row is clicked and the keyboard put on the control before
// the list (the sidebar, or the Stash row's recorder), the page scrolled to its top, its middle or
// its end; then Tab reaches the list's first entry (its first control), and Shift+Tab from there
// goes back. The keyboard on the control after the list (the add button under it; the sidebar,
// round the window, after the scenes' shortcuts), the page scrolled there again, Shift+Tab
// reaches the last entry's last control, and Tab from there goes back. Each control the keyboard
// lands on in the list lies in the page's view with its whole ring.
TEST_P(TabThroughLongListsTest, TabAndShiftTabReachTheListsEndsWhereverThePageIs) {
    launch();
    constexpr int sceneCount = 70;
    constexpr int triggerCount = 60;
    for (int i = 1; i <= sceneCount; ++i)
        addScene(
            QStringLiteral("Scene %1").arg(i, 4, 10, QChar('0')).toStdString(), Rect::make(0, 0, 800, 600),
            QStringLiteral("5A1E0000-0000-4000-8000-%1").arg(i, 12, 16, QChar('0')).toLatin1().constData());
    const Uuid triggered = controller->scenes().allScenes().front().id;
    for (int i = 1; i <= triggerCount; ++i)
        controller->triggers().add(TriggerRecord{
            *Uuid::fromString(
                QStringLiteral("7A1E0000-0000-4000-8000-%1").arg(i, 12, 16, QChar('0')).toStdString()),
            triggered, TriggerKind::time(i / 60, i % 60), false});
    editor().refresh();
    ASSERT_EQ(editor().scenes().size(), static_cast<std::size_t>(sceneCount));
    ASSERT_EQ(editor().triggers().size(), static_cast<std::size_t>(triggerCount));

    QScreen* screen = screenNamed(GetParam());
    ASSERT_NE(screen, nullptr);
    QCursor::setPos(screen->geometry().center());
    auto& settings = open();
    settings.show(std::optional<std::string>("general"));
    QWidget* shown = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    ASSERT_EQ(shown->screen(), screen);
    Sidebar* sidebar = settings.view()->sidebar();
    // A section picked is shown in a page of its own.
    const auto page = [&] { return settings.view()->detail(); };
    const auto bar = [&] { return page()->verticalScrollBar(); };

    // A list's controls; null while the entry has no row.
    using Control = std::function<QWidget*(QWidget * pane)>;
    struct List {
        const char* section;
        Control before;  // Tab goes from it to the list
        Control first;   // the first entry's first control
        Control last;    // the last entry's last control
        Control after;   // Tab goes to it from the list
    };
    const auto trigger = [&](QWidget* pane, bool first) -> QWidget* {
        const auto& all = editor().triggers();
        const auto row = dynamic_cast<AutomationPane*>(pane)->row(first ? all.front().id : all.back().id);
        if (!row) return nullptr;
        return first ? static_cast<QWidget*>(row->enabled) : row->remove;
    };
    const auto scene = [&](QWidget* pane, bool first) -> QWidget* {
        const auto& all = editor().scenes();
        const auto row = dynamic_cast<ScenesSettingsPane*>(pane)->row(first ? all.front().id : all.back().id);
        if (!row) return nullptr;
        return first ? static_cast<QWidget*>(row->rename) : row->hotKey->recorder()->button();
    };
    const auto shortcut = [&](QWidget* pane, bool first) -> QWidget* {
        const auto& all = editor().scenes();
        const auto row = dynamic_cast<ShortcutsPane*>(pane)->sceneRow(first ? all.front().id : all.back().id);
        return row ? row->hotKey->recorder()->button() : nullptr;
    };
    const Control toSidebar = [sidebar](QWidget*) -> QWidget* { return sidebar; };
    const List lists[] = {
        {"automation", toSidebar, [&](QWidget* pane) { return trigger(pane, true); },
         [&](QWidget* pane) { return trigger(pane, false); },
         [](QWidget* pane) -> QWidget* { return dynamic_cast<AutomationPane*>(pane)->addButton(); }},
        {"scenes", toSidebar, [&](QWidget* pane) { return scene(pane, true); },
         [&](QWidget* pane) { return scene(pane, false); },
         [](QWidget* pane) -> QWidget* { return dynamic_cast<ScenesSettingsPane*>(pane)->addButton(); }},
        {"shortcuts",
         [](QWidget* pane) -> QWidget* {
             return dynamic_cast<ShortcutsPane*>(pane)->deskRow("stash")->recorder()->button();
         },
         [&](QWidget* pane) { return shortcut(pane, true); },
         [&](QWidget* pane) { return shortcut(pane, false); }, toSidebar},
    };
    struct Where {
        const char* what;
        std::function<int(const QScrollBar*)> value;
    };
    const Where positions[] = {
        {"the top", [](const QScrollBar*) { return 0; }},
        {"the middle", [](const QScrollBar* bar) { return bar->maximum() / 2; }},
        {"the end", [](const QScrollBar* bar) { return bar->maximum(); }},
    };

    const auto focus = [] { return QApplication::focusWidget(); };
    // Whether the control lies in the page's view with its whole ring.
    const auto shownWhole = [&](const QWidget* control) {
        const QRect view = inWindow(page()->viewport());
        const QWidget* ring = focusring::shownRing(shown);
        return ring && view.contains(inWindow(control)) && view.contains(inWindow(ring)) &&
               inWindow(ring).contains(inWindow(control));
    };
    // The keyboard on the control, then the page scrolled to the place, by the scroll bar as the
    // wheel scrolls it.
    const auto fromScrolled = [&](QWidget* control, const Where& where) {
        if (focus() != control) control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        bar()->setValue(where.value(bar()));
        QApplication::processEvents();
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.section);
        for (const Where& where : positions) {
            SCOPED_TRACE(where.what);
            const QRect row = sidebar->rowRect(sidebar->rowOf(QString::fromLatin1(list.section)));
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, row.center());
            QApplication::processEvents();
            ASSERT_EQ(sidebar->selectedID(), QString::fromLatin1(list.section));
            ASSERT_EQ(focus(), sidebar);
            // The new page is laid out after the click's events.
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar()->maximum() > 0; }));
            QWidget* pane = settings.view()->pane();
            // Into the list from either side and back out: Tab from the control before it to the
            // first entry, Shift+Tab from the control after it to the last entry.
            struct Way {
                const char* what;
                QWidget* outside;  // where the keyboard starts and comes back to
                Qt::Key in;
                const Control& reached;  // the list's control the keyboard lands on
                Qt::Key out;
            };
            const Way ways[] = {
                {"Tab in", list.before(pane), Qt::Key_Tab, list.first, Qt::Key_Backtab},
                {"Shift+Tab in", list.after(pane), Qt::Key_Backtab, list.last, Qt::Key_Tab},
            };
            for (const Way& way : ways) {
                SCOPED_TRACE(way.what);
                fromScrolled(way.outside, where);
                pressKey(way.in);
                QWidget* reached = way.reached(pane);
                EXPECT_NE(reached, nullptr);
                EXPECT_EQ(focus(), reached) << described(focus());
                EXPECT_TRUE(reached && shownWhole(reached));
                pressKey(way.out);
                EXPECT_EQ(focus(), way.outside) << described(focus());
            }
        }
    }
}

// The primary screen, and one short in the program's units (1920 x 1080 at 200 %, see
// tests/ui/UiTestMain.cpp), where the page shows fewer rows.
INSTANTIATE_TEST_SUITE_P(PrimaryAndShort, TabThroughLongListsTest, ::testing::Values("Offscreen", "Short"));

}  // namespace
}  // namespace ordalux
