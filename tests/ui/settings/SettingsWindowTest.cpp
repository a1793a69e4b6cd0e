#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/kit/FocusRing.h"
#include "ui/kit/PaneControls.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Widgets.h"
#include "ui/kit/WindowFrames.h"
#include "ui/settings/AddTriggerSheet.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/HotKeyTrailing.h"
#include "ui/settings/ScenesSettingsPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowFixture.h"
#include "ui/settings/ShortcutsPane.h"

namespace ordalux {
namespace {

using settingstest::answerSheetByKeyboard;
using settingstest::LongList;
using settingstest::removeOneByOneByKeyboard;
using settingstest::SettingsWindowTest;

TEST_F(SettingsWindowTest, TheFirstShowBuildsOneCentredWindowOnTheStoredSection) {
    defaults.set(Editor::selectedSectionKey, std::string("displays"));
    auto& controllerOfWindow = open();
    EXPECT_EQ(controllerOfWindow.window(), nullptr);
    controller->scenes().add(SceneRecord{});

    controllerOfWindow.show(std::optional<std::string>());
    QWidget* shown = controllerOfWindow.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Ordalux Settings"));
    EXPECT_EQ(shown->size(), QSize(900, 620));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(shown->geometry().center(), screen.center());
    EXPECT_EQ(controllerOfWindow.view()->shownSection(), SettingsSection::displays);
    EXPECT_EQ(controllerOfWindow.view()->sidebar()->currentRow(), 1);
    // Shown: the model was refreshed, the application activated, and nothing stored yet.
    EXPECT_EQ(editor().scenes().size(), 1u);
    ASSERT_FALSE(application.events().empty());
    EXPECT_TRUE(application.events().back().ignoringOtherApps);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("displays")));

    // The same window again, where the user left it, on a section given by name.
    shown->move(shown->pos() + QPoint(40, 30));
    const QPoint moved = shown->pos();
    shown->hide();
    controllerOfWindow.show(std::optional<std::string>("about"));
    EXPECT_EQ(controllerOfWindow.window(), shown);
    EXPECT_EQ(shown->pos(), moved);
    EXPECT_EQ(controllerOfWindow.view()->shownSection(), SettingsSection::about);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("about")));
}

TEST_F(SettingsWindowTest, TheSidebarSelectsStoresAndBuildsAFreshPaneAndNoSelectionMeansGeneral) {
    auto& settings = open();
    settings.show(std::optional<std::string>());
    auto* view = settings.view();
    auto* sidebar = view->sidebar();
    ASSERT_EQ(sidebar->count(), 6);
    std::vector<std::string> titles;
    for (int i = 0; i < sidebar->count(); ++i) titles.push_back(sidebar->item(i)->text().toStdString());
    EXPECT_THAT(titles,
                ::testing::ElementsAre("General", "Displays", "Shortcuts", "Scenes", "Automation", "About"));
    // The first row keeps clear of the title bar.
    EXPECT_GE(sidebar->viewport()->y() + sidebar->visualItemRect(sidebar->item(0)).top(), 10);

    for (int row = sidebar->count() - 1; row >= 0; --row) {
        QWidget* before = view->pane();
        sidebar->setCurrentRow(row);
        const auto section = allSettingsSections()[static_cast<std::size_t>(row)];
        EXPECT_EQ(editor().selectedSection(), section.section);
        EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string(section.rawValue)));
        EXPECT_EQ(view->pane()->objectName().toStdString(), std::string(section.rawValue) + "Pane");
        if (row != sidebar->count() - 1) {
            EXPECT_NE(view->pane(), before);
        }
        EXPECT_LE(view->pane()->maximumWidth(), SettingsView::paneMaxWidth);
    }

    sidebar->setCurrentRow(4);
    sidebar->clearSelection();
    EXPECT_EQ(editor().selectedSection(), SettingsSection::general);
    EXPECT_EQ(defaults.stored(Editor::selectedSectionKey), DefaultsValue(std::string("general")));
    EXPECT_EQ(sidebar->currentRow(), 0);

    // A pane that jumps to another section from inside its own handler is deleted later, not
    // under its own feet.
    QPointer<QWidget> old = view->pane();
    editor().setSelectedSection(SettingsSection::scenes);
    EXPECT_FALSE(old.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(sidebar->currentRow(), 3);
}

// A pane scrolls as far as its content reaches and no further: in a short window the end shows
// the last element and the padding under it, and a window with room for all of it scrolls not at all.
TEST_F(SettingsWindowTest, APaneScrollsOnlyAsFarAsItsContentReaches) {
    launch();
    for (const char* name : {"Focus", "Review", "Meeting"}) {
        SceneRecord scene;
        scene.name = name;
        controller->scenes().add(scene);
    }
    auto& settings = open();
    settings.show(std::optional<std::string>());
    QWidget* shown = settings.window();
    for (const char* section : {"general", "shortcuts"}) {
        settings.show(std::optional<std::string>(section));
        shown->resize(800, 540);
        QApplication::processEvents();
        QScrollArea* detail = settings.view()->detail();
        QScrollBar* bar = detail->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << section;
        EXPECT_EQ(roomBelowContent(detail), SettingsView::panePadding) << section;

        const int needed = detail->widget()->height() - roomBelowContent(detail) + SettingsView::panePadding;
        shown->resize(800, shown->height() + needed - detail->viewport()->height());
        QApplication::processEvents();
        EXPECT_EQ(bar->maximum(), 0) << section;
        EXPECT_EQ(detail->widget()->height(), detail->viewport()->height()) << section;
    }
}

TEST_F(SettingsWindowTest, TheFrameIsKeptAcrossRunsAndCentringIsOnlyForNone) {
    auto& first = open();
    first.show(std::optional<std::string>());
    QWidget* shown = first.window();
    shown->setGeometry(QRect(120, 90, 950, 700));
    shown->hide();
    EXPECT_EQ(WindowFrames::stored(defaults, "settings"), QRect(120, 90, 950, 700));

    // The next run puts it back there instead of centring it.
    window.reset();
    auto& second = open();
    second.show(std::optional<std::string>());
    EXPECT_EQ(second.window()->geometry(), QRect(120, 90, 950, 700));

    // Quitting with the window open keeps its frame too.
    second.window()->setGeometry(QRect(60, 50, 900, 620));
    window.reset();
    EXPECT_EQ(WindowFrames::stored(defaults, "settings"), QRect(60, 50, 900, 620));

    // A frame that is unreadable or lies off every screen is no frame: the window is centred.
    for (const char* bad : {"garbage", "1 2 3", "10 10 0 300", "-90000 -90000 900 620", "1 2 3 4 5"}) {
        defaults.set(WindowFrames::key("settings"), bad);
        window.reset();
        auto& next = open();
        next.show(std::optional<std::string>());
        EXPECT_EQ(next.window()->geometry().center(),
                  QGuiApplication::primaryScreen()->availableGeometry().center())
            << bad;
    }
}

TEST_F(SettingsWindowTest, ASheetCancelsOnEscapeAndConfirmsOnlyThroughItsButtonAfterClosing) {
    auto& settings = open();
    settings.show(std::optional<std::string>());
    std::vector<std::string> outcome;
    auto ask = [&] {
        return confirmDestructive(
            settings.window(), QStringLiteral("Delete this scene?"), QString(), QStringLiteral("Delete"),
            [&] { outcome.push_back("confirmed"); }, [&] { outcome.push_back("cancelled"); });
    };
    QPointer<Sheet> sheet = ask();
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Return does nothing without a default button; Escape cancels after the sheet closed.
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(outcome.empty());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_THAT(outcome, ::testing::ElementsAre("cancelled"));
    EXPECT_TRUE(sheet.isNull());

    sheet = ask();
    sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton"))->click();
    QApplication::processEvents();
    EXPECT_THAT(outcome, ::testing::ElementsAre("cancelled", "confirmed"));

    // A sheet's default button answers Return only while it is enabled.
    auto* form = new Sheet(settings.window());
    bool accepted = false;
    form->onAccepted = [&] { accepted = true; };
    auto* add = form->addButton(QStringLiteral("Add"), Sheet::ButtonRole::confirm);
    form->setDefaultButton(add);
    form->present();
    add->setEnabled(false);
    QTest::keyClick(form, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(accepted);
    add->setEnabled(true);
    QTest::keyClick(form, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(accepted);
}

// Each sheet of the panes walked by the keyboard alone: once it has closed, the keyboard is back
// in the pane it served, on the control that opened it or, when that went with what it stood
// for, on the one that took its place: a removed trigger's Remove by the next trigger's, else the
// previous one's, else "Add trigger", never by the countdown switch below the list, which the
// next Space would turn off.
TEST_F(SettingsWindowTest, AfterASheetTheKeyboardIsBackInThePaneItServed) {
    launch();
    const char* const scenes[] = {"5A1E0000-0000-4000-8000-0000000000F1",
                                  "5A1E0000-0000-4000-8000-0000000000F2",
                                  "5A1E0000-0000-4000-8000-0000000000F3"};
    const char* const triggers[] = {
        "7A1E0000-0000-4000-8000-0000000000F1", "7A1E0000-0000-4000-8000-0000000000F2",
        "7A1E0000-0000-4000-8000-0000000000F3", "7A1E0000-0000-4000-8000-0000000000F4"};
    for (const char* id : scenes) addScene("Scene", Rect::make(0, 0, 800, 600), id);
    for (const char* id : triggers)
        controller->triggers().add(TriggerRecord{*Uuid::fromString(id), *Uuid::fromString(scenes[2]),
                                                 TriggerKind::calendarVideo(5), false});
    editor().refresh();
    auto& settings = open();
    settings.show(std::optional<std::string>());
    QWidget* window = settings.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto scenesPane = [&] { return dynamic_cast<ScenesSettingsPane*>(settings.view()->pane()); };
    auto automationPane = [&] { return dynamic_cast<AutomationPane*>(settings.view()->pane()); };
    auto sceneDelete = [&](int i) { return scenesPane()->row(*Uuid::fromString(scenes[i]))->remove; };
    auto triggerRemove = [&](int i) { return automationPane()->row(*Uuid::fromString(triggers[i]))->remove; };
    struct Case {
        const char* what;
        const char* section;
        std::function<QWidget*()> opener;
        QString answer;  // the sheet's button the keyboard presses
        std::function<QWidget*()> after;
    };
    const Case cases[] = {
        {"a deletion cancelled", "scenes", [&] { return sceneDelete(1); }, QStringLiteral("Cancel"),
         [&] { return sceneDelete(1); }},
        {"a scene deleted", "scenes", [&] { return sceneDelete(0); }, QStringLiteral("Delete scene"),
         [&] { return sceneDelete(1); }},
        {"a middle trigger removed", "automation", [&] { return triggerRemove(1); },
         QStringLiteral("Delete trigger"), [&] { return triggerRemove(2); }},
        {"the last trigger removed", "automation", [&] { return triggerRemove(3); },
         QStringLiteral("Delete trigger"), [&] { return triggerRemove(2); }},
        {"the first trigger removed", "automation", [&] { return triggerRemove(0); },
         QStringLiteral("Delete trigger"), [&] { return triggerRemove(2); }},
        {"the only trigger removed", "automation", [&] { return triggerRemove(2); },
         QStringLiteral("Delete trigger"), [&] { return automationPane()->addButton(); }},
        {"a trigger added", "automation", [&] { return automationPane()->addButton(); },
         QStringLiteral("Add Trigger"), [&] { return automationPane()->addButton(); }},
    };
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.show(std::optional<std::string>(c.section));
        QApplication::processEvents();
        c.opener()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        auto* sheet = qobject_cast<Sheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        auto onAnswer = [&] {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            return button && button->text().compare(c.answer, Qt::CaseInsensitive) == 0;
        };
        for (int i = 0; i < 12 && !onAnswer(); ++i) press(Qt::Key_Tab);
        ASSERT_TRUE(onAnswer());
        press(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The keyboard goes back once the answer has been carried out (a list rebuilt later).
        static_cast<void>(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.after(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, c.after()) << (focus ? focus->metaObject()->className() +
                                                    (" " + focus->accessibleName().toStdString())
                                              : "none");
    }
    EXPECT_EQ(controller->scenes().allScenes().size(), 2u);
    EXPECT_EQ(controller->triggers().all().size(), 1u);
}

// Automation's triggers and Settings > Scenes, twelve and sixty of each, each list long enough to
// scroll: every entry removed by the keyboard (Space on its Delete or Remove, Tab to the sheet's
// destructive button, Space), the first ones at the top, in the middle and at the end. After each
// the page is where it was, with the control standing for the removed entry's in its view, so
// the next Space asks again. Both lists hand their rows from entry to entry, so the control that
// asked stands for another entry once its own went.
TEST_F(SettingsWindowTest, AfterARemovalInALongListTheKeyboardIsOnTheEntryThatTookItsPlace) {
    launch();
    auto& settings = open();
    settings.show(std::optional<std::string>());
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));
    auto scenesPane = [&] { return dynamic_cast<ScenesSettingsPane*>(settings.view()->pane()); };
    auto automationPane = [&] { return dynamic_cast<AutomationPane*>(settings.view()->pane()); };
    auto ids = [](const auto& records) {
        std::vector<std::string> out;
        for (const auto& record : records) out.push_back(record.id.uuidString());
        return out;
    };
    const std::pair<const char*, LongList> lists[] = {
        {"automation",
         {.entries = [&] { return ids(editor().triggers()); },
          .control = [&](const std::string& id) -> QWidget* {
              const auto row = automationPane()->row(*Uuid::fromString(id));
              return row ? row->remove : nullptr;
          },
          .remove = answerSheetByKeyboard,
          .add = [&]() -> QWidget* { return automationPane()->addButton(); },
          .page = [&] { return settings.view()->detail(); }}},
        {"scenes",
         {.entries = [&] { return ids(editor().scenes()); },
          .control = [&](const std::string& id) -> QWidget* {
              const auto row = scenesPane()->row(*Uuid::fromString(id));
              return row ? row->remove : nullptr;
          },
          .remove = answerSheetByKeyboard,
          .add = [&]() -> QWidget* { return scenesPane()->addButton(); },
          .page = [&] { return settings.view()->detail(); }}},
    };
    for (const int count : {12, 60}) {
        SCOPED_TRACE(std::to_string(count) + " entries");
        for (int i = 1; i <= count; ++i)
            addScene(QStringLiteral("Scene %1").arg(i, 2, 10, QChar('0')).toStdString(),
                     Rect::make(0, 0, 800, 600),
                     QStringLiteral("5A1E0000-0000-4000-8000-%1")
                         .arg(i, 12, 16, QChar('0'))
                         .toLatin1()
                         .constData());
        const Uuid triggered = controller->scenes().allScenes().front().id;
        for (int i = 1; i <= count; ++i)
            controller->triggers().add(TriggerRecord{
                *Uuid::fromString(
                    QStringLiteral("7A1E0000-0000-4000-8000-%1").arg(i, 12, 16, QChar('0')).toStdString()),
                triggered, TriggerKind::calendarVideo(i), false});
        editor().refresh();
        for (const auto& [section, list] : lists) {
            SCOPED_TRACE(section);
            settings.show(std::optional<std::string>(section));
            QApplication::processEvents();
            ASSERT_EQ(list.entries().size(), static_cast<std::size_t>(count));
            removeOneByOneByKeyboard(list);
        }
        EXPECT_TRUE(controller->scenes().allScenes().empty());
        EXPECT_TRUE(controller->triggers().all().empty());
    }
}

// One scene with sixty triggers, a minute apart from 0:00 and all switched on or all off, and
// Settings opened on Automation and active: `pane` is the pane it shows.
constexpr int sixtyTriggers = 60;
void openAutomationOnSixtyTriggers(SettingsWindowTest& test, bool enabled, AutomationPane*& pane) {
    test.launch();
    test.addScene("Scene", Rect::make(0, 0, 800, 600), "5A1E0000-0000-4000-8000-0000000000F1");
    for (int i = 0; i < sixtyTriggers; ++i)
        test.controller->triggers().add(TriggerRecord{Uuid::random(),
                                                      test.controller->scenes().allScenes().front().id,
                                                      TriggerKind::time(i / 60, i % 60), enabled});
    test.editor().refresh();
    auto& settings = test.open();
    settings.show(std::optional<std::string>("automation"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));
    pane = dynamic_cast<AutomationPane*>(settings.view()->pane());
    ASSERT_NE(pane, nullptr);
}

// Sixty triggers, the page scrolled to the middle of them: only the rows the window shows exist,
// and a delete (by the keyboard, on a trigger there) takes only its row. The page stays where it
// was, every other trigger in view keeps the row it had (moved up by one), and the keyboard is on
// the next trigger's Remove, in view.
TEST_F(SettingsWindowTest, ADeleteInAutomationTakesOnlyItsRowAndLeavesThePageWhereItWas) {
    AutomationPane* pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAutomationOnSixtyTriggers(*this, false, pane));
    QScrollArea* page = window->view()->detail();
    QScrollBar* bar = page->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const auto inView = [&](const QWidget* w) {
        return page->viewport()->rect().contains(QRect(w->mapTo(page->viewport(), QPoint()), w->size()));
    };
    // The triggers whose Remove shows, with the rows that show them.
    const auto shown = [&] {
        std::vector<std::pair<Uuid, QWidget*>> out;
        for (const TriggerRecord& t : editor().triggers())
            if (const auto row = pane->row(t.id); row && inView(row->remove))
                out.emplace_back(t.id, row->remove->parentWidget());
        return out;
    };
    const auto before = shown();
    ASSERT_GT(before.size(), 3u);
    EXPECT_LT(pane->findChildren<QAbstractButton*>(QString()).size(), 40);  // a window's worth
    const std::size_t middle = before.size() / 2;
    const Uuid removed = before[middle].first;
    const Uuid next = before[middle + 1].first;
    const int was = bar->value();
    pane->row(removed)->remove->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(bar->value(), was);
    answerSheetByKeyboard();
    static_cast<void>(QTest::qWaitFor([&] {
        const auto row = pane->row(next);
        return row && QApplication::focusWidget() == row->remove && inView(row->remove);
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(editor().triggers().size(), static_cast<std::size_t>(sixtyTriggers - 1));
    EXPECT_FALSE(pane->row(removed));
    ASSERT_TRUE(pane->row(next));
    EXPECT_EQ(QApplication::focusWidget(), pane->row(next)->remove);
    EXPECT_TRUE(inView(pane->row(next)->remove));
    EXPECT_EQ(bar->value(), was);
    for (const auto& [id, row] : before) {
        if (id == removed) continue;
        const auto now = pane->row(id);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->remove->parentWidget(), row) << id.uuidString();
    }
    EXPECT_LT(pane->findChildren<QAbstractButton*>(QString()).size(), 40);
}

// Sixty triggers, the last ten removed elsewhere, and the page scrolled to the end by the wheel
// while the model tells of the triggers it has now, before the pane has redrawn: the rows that
// come in for the entries of triggers that are gone show nothing of the trigger they showed
// before (the first ones), so nothing shows one trigger under another's row.
TEST_F(SettingsWindowTest, ARowFilledForATriggerThatIsGoneShowsNoOtherTrigger) {
    AutomationPane* pane = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAutomationOnSixtyTriggers(*this, true, pane));
    QScrollBar* bar = window->view()->detail()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    ASSERT_TRUE(pane->row(editor().triggers().front().id));
    ASSERT_FALSE(pane->row(editor().triggers().back().id));

    std::vector<Uuid> gone;
    for (int i = sixtyTriggers - 10; i < sixtyTriggers; ++i)
        gone.push_back(editor().triggers()[static_cast<std::size_t>(i)].id);
    for (const Uuid& id : gone) controller->triggers().remove(id);
    // What the rows of the gone triggers showed, and whether their switch was on.
    std::vector<std::pair<std::string, bool>> shownForGone;
    auto scrolled = editor().changed.connect([&](Editor::Field field) {
        if (field != Editor::Field::triggers) return;
        bar->setValue(bar->maximum());
        for (const Uuid& id : gone)
            if (const auto row = pane->row(id))
                shownForGone.emplace_back(
                    row->title->text().toStdString() + " " + row->kind->text().toStdString(),
                    row->enabled->isChecked());
    });
    editor().refresh();
    scrolled.disconnect();
    ASSERT_FALSE(shownForGone.empty());  // the end's rows came in before the pane redrew
    for (const auto& [text, on] : shownForGone) {
        EXPECT_EQ(text, " ");
        EXPECT_FALSE(on);
    }
    // Redrawn: every row shows its own trigger.
    QApplication::processEvents();
    for (const TriggerRecord& t : editor().triggers()) {
        if (const auto row = pane->row(t.id)) {
            EXPECT_EQ(row->kind->text().toStdString(), t.kind.description());
        }
    }
}

// The same for the scenes' lists: sixty scenes, the last ten removed elsewhere, the page scrolled
// to the end while the model tells of the scenes it has now, before the pane has redrawn: the rows
// that come in for scenes that are gone show nothing of the scene they showed before.
TEST_F(SettingsWindowTest, ASceneRowFilledForASceneThatIsGoneShowsNoOtherScene) {
    launch();
    constexpr int count = 60;
    for (int i = 0; i < count; ++i)
        addScene("Scene " + std::to_string(i + 1), Rect::make(0, 0, 800, 600),
                 Uuid::random().uuidString().c_str());
    struct Case {
        const char* section;
        // What the scene's row shows (its name and what stands beside it), if it has a row.
        std::function<std::optional<std::string>(QWidget* pane, const Uuid&)> shown;
    };
    const Case cases[] = {
        {"scenes",
         [](QWidget* pane, const Uuid& id) -> std::optional<std::string> {
             const auto row = dynamic_cast<ScenesSettingsPane*>(pane)->row(id);
             if (!row) return std::nullopt;
             std::string shown = row->name->text().toStdString();
             for (QAbstractButton* option : row->options) shown += option->isChecked() ? " on" : " off";
             return shown;
         }},
        {"shortcuts",
         [](QWidget* pane, const Uuid& id) -> std::optional<std::string> {
             const auto row = dynamic_cast<ShortcutsPane*>(pane)->sceneRow(id);
             if (!row) return std::nullopt;
             return row->title->text().toStdString() + "|" + row->subtitle->text().toStdString();
         }},
    };
    const std::string nothing[] = {" off off off", "|"};
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].section);
        editor().refresh();
        auto& settings = open();
        settings.show(std::optional<std::string>(cases[c].section));
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window()));
        QWidget* pane = settings.view()->pane();
        QScrollBar* bar = settings.view()->detail()->verticalScrollBar();
        bar->setValue(0);
        QApplication::processEvents();
        const auto& scenes = editor().scenes();
        ASSERT_GE(scenes.size(), 20u);
        ASSERT_TRUE(cases[c].shown(pane, scenes.front().id));
        ASSERT_FALSE(cases[c].shown(pane, scenes.back().id));

        std::vector<Uuid> gone;
        for (std::size_t i = scenes.size() - 10; i < scenes.size(); ++i) gone.push_back(scenes[i].id);
        for (const Uuid& id : gone) controller->scenes().remove(id);
        std::vector<std::string> shownForGone;
        auto scrolled = editor().changed.connect([&](Editor::Field field) {
            if (field != Editor::Field::scenes) return;
            bar->setValue(bar->maximum());
            for (const Uuid& id : gone)
                if (const auto shown = cases[c].shown(pane, id)) shownForGone.push_back(*shown);
        });
        editor().refresh();
        scrolled.disconnect();
        ASSERT_FALSE(shownForGone.empty());  // the end's rows came in before the pane redrew
        for (const std::string& shown : shownForGone) EXPECT_EQ(shown, nothing[c]);
        settings.window()->close();
        QApplication::processEvents();
    }
}

// A scene's name of any length (only the rename field cuts it): in the Scenes, Shortcuts and
// Automation rows a name that does not fit ends in "…" before the row's controls, all of them
// inside the row's margin, at the window's smallest and default sizes; the add-trigger sheet's
// scene picker stays inside the sheet.
TEST_F(SettingsWindowTest, ALongSceneNameEndsInAnEllipsisInsideItsRow) {
    launch();
    const char* id = "5A1E0000-0000-4000-8000-0000000000F1";
    SceneRecord scene = addScene("Scene", Rect::make(0, 0, 800, 600), id);
    scene.name = std::string(
        "Quarterly planning with design, engineering and support leads, then the review of every ticket ");
    scene.name += std::string(120 - scene.name.size(), 'x');
    controller->scenes().update(scene);
    const char* trigger = "7A1E0000-0000-4000-8000-0000000000F1";
    controller->triggers().add(
        TriggerRecord{*Uuid::fromString(trigger), scene.id, TriggerKind::calendarVideo(5), false});
    editor().refresh();
    auto& settings = open();
    settings.show(std::optional<std::string>());
    QWidget* window = settings.window();
    const auto inWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
    for (const QSize size : {window->minimumSize(), QSize(800, 600)}) {
        window->resize(size);
        for (const char* section : {"scenes", "shortcuts", "automation"}) {
            SCOPED_TRACE(std::string(section) + " " + std::to_string(size.width()));
            settings.show(std::optional<std::string>(section));
            QApplication::processEvents();
            StyledLabel* name = nullptr;
            std::vector<QWidget*> controls;  // after the name, left to right
            QWidget* row = nullptr;
            if (auto* scenes = dynamic_cast<ScenesSettingsPane*>(settings.view()->pane())) {
                const auto parts = *scenes->row(*Uuid::fromString(id));
                name = dynamic_cast<StyledLabel*>(parts.name);
                ASSERT_NE(name, nullptr);
                controls = {parts.rename, parts.remove};
                row = scenes->list();
            } else if (auto* shortcuts = dynamic_cast<ShortcutsPane*>(settings.view()->pane())) {
                const auto parts = *shortcuts->sceneRow(*Uuid::fromString(id));
                name = parts.title;
                controls = {parts.hotKey};
                row = shortcuts->sceneList();
            } else {
                auto* automation = dynamic_cast<AutomationPane*>(settings.view()->pane());
                ASSERT_NE(automation, nullptr);
                const auto parts = *automation->row(*Uuid::fromString(trigger));
                name = parts.title;
                controls = {parts.enabled, parts.remove};
                row = parts.title->parentWidget();
            }
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
            EXPECT_EQ(name->fullText().toStdString(), scene.name);
            EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
            const QRect inside = inWindow(row).adjusted(14, 0, -14, 0);
            EXPECT_GE(inWindow(name).left(), inside.left());
            int left = inWindow(name).right();
            for (const QWidget* control : controls) {
                EXPECT_GT(inWindow(control).left(), left);
                left = inWindow(control).right();
            }
            EXPECT_LE(left, inside.right());
        }
    }
    auto* automation = dynamic_cast<AutomationPane*>(settings.view()->pane());
    QTest::mouseClick(automation->addButton(), Qt::LeftButton);
    AddTriggerSheet* sheet = automation->openSheet();
    ASSERT_NE(sheet, nullptr);
    QApplication::processEvents();
    const QRect picker(sheet->scenePicker()->mapTo(sheet, QPoint()), sheet->scenePicker()->size());
    EXPECT_LE(picker.right(), sheet->width() - 20);
    auto* chosen = dynamic_cast<ShorteningComboBox*>(sheet->scenePicker());
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->currentText().startsWith(QString::fromStdString(scene.name)));
    EXPECT_TRUE(chosen->shownText().endsWith(QChar(0x2026))) << chosen->shownText().toStdString();
    sheet->reject();
    QApplication::processEvents();
}

}  // namespace
}  // namespace ordalux
