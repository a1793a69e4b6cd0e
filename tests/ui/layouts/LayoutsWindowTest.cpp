#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/layouts/DesksPaneModel.h"
#include "app/layouts/SceneStudioModel.h"
#include "core/presets/PresetCatalog.h"
#include "engine/automation/HotKeyCenter.h"
#include "support/PersistTestSupport.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/DesksView.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/layouts/LayoutsWindowFixture.h"
#include "ui/layouts/PresetGalleryView.h"
#include "ui/layouts/RulesView.h"
#include "ui/layouts/SceneStudioCanvas.h"
#include "ui/layouts/ScenesView.h"
#include "ui/layouts/WindowBoxView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux {
namespace {

using layoutstest::LayoutsWindowTest;
using ::testing::Contains;

TEST_F(LayoutsWindowTest, OneWindowOnDesksKeptWhereTheUserLeftItAndCentredOnlyWithoutAFrame) {
    auto& layouts = openLayouts();
    QWidget* shown = layouts.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Ordalux"));
    EXPECT_EQ(shown->size(), QSize(998, 764));
    EXPECT_EQ(shown->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(layouts.view()->shownSection(), LayoutsSection::desks);
    EXPECT_NE(dynamic_cast<DesksView*>(pane()), nullptr);
    EXPECT_TRUE(application.events().back().ignoringOtherApps);

    // Rules chosen, the window closed and shown again: the same window, section and place.
    pickSection(2);
    EXPECT_NE(dynamic_cast<RulesView*>(pane()), nullptr);
    shown->move(shown->pos() + QPoint(40, 30));
    const QPoint moved = shown->pos();
    shown->hide();
    layouts.show(std::optional<std::string>());
    EXPECT_EQ(layouts.window(), shown);
    EXPECT_EQ(shown->pos(), moved);
    EXPECT_EQ(layouts.view()->shownSection(), LayoutsSection::rules);
    layouts.show(std::optional<std::string>("scenes"));
    EXPECT_EQ(layouts.view()->shownSection(), LayoutsSection::scenes);

    // A new run restores the saved frame instead of centring.
    shown->hide();
    layoutsWindow.reset();
    openLayouts();
    EXPECT_EQ(layoutsWindow->window()->pos(), moved);
}

TEST_F(LayoutsWindowTest, TheDockSwitchWritesThePreference) {
    openLayouts();
    ToggleSwitch* dock = layoutsWindow->view()->dockSwitch();
    EXPECT_EQ(dock->accessibleName(), QStringLiteral("Show icon in Dock"));
    EXPECT_FALSE(dock->isChecked());
    dock->click();
    EXPECT_TRUE(prefs.showDockIcon());
}

// Where keys have Linux names (X11), the footer and the Desks pane name a Linux desktop's parts.
TEST_F(LayoutsWindowTest, WithLinuxKeyNamesTheWindowNamesTheTrayTheTaskBarAndWorkspaces) {
    hotKeys = HotKeyCenter::make(systemKeys, loop, KeyNameStyle::linuxNames);
    openLayouts();
    const auto shown = texts(layoutsWindow->view());
    EXPECT_THAT(shown, Contains("Ordalux lives in your system tray \u2014 this window is optional."));
    EXPECT_THAT(shown, Contains("Show in task bar"));
    EXPECT_THAT(shown, Contains(DesksPaneModel::captureNote(KeyNameStyle::linuxNames)));
    EXPECT_EQ(layoutsWindow->view()->dockSwitch()->accessibleName(), QStringLiteral("Show in task bar"));
    for (const auto& text : shown) EXPECT_EQ(text.find("Dock"), std::string::npos) << text;
}

// How a typed desk name is cleaned is the editor's (tests/app/editing); here: the field's way there.
TEST_F(LayoutsWindowTest, ARenameStoresTheTrimmedNameOrNothing) {
    openLayouts();
    const std::string configID = editor().currentConfigID();
    struct Case {
        const char* typed;
        std::string stored;
    };
    const Case cases[] = {
        {"  Home \n", "Home"}, {"   ", "Home"},  // only blanks: nothing stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        named<QAbstractButton>("renameDesk")->click();
        auto* field = named<DeskNameField>("deskNameField");
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(named<DeskNameField>("deskNameField"), nullptr);
        EXPECT_EQ(controller->layouts().deskName(configID), c.stored);
        EXPECT_EQ(named<QLabel>("deskName")->text().toStdString(), c.stored);
    }
    // Escape closes the field and keeps the name.
    named<QAbstractButton>("renameDesk")->click();
    QTest::keyClicks(named<DeskNameField>("deskNameField"), QStringLiteral("x"));
    QTest::keyClick(named<DeskNameField>("deskNameField"), Qt::Key_Escape);
    EXPECT_EQ(named<DeskNameField>("deskNameField"), nullptr);
    EXPECT_EQ(controller->layouts().deskName(configID), "Home");
}

TEST_F(LayoutsWindowTest, TheDeskCardsHeaderKeepsItsHeightWhileRenaming) {
    openLayouts();
    const auto headerHeight = [](QWidget* inHeader) { return inHeader->parentWidget()->sizeHint().height(); };
    const int browsing = headerHeight(named<QLabel>("deskName"));
    named<QAbstractButton>("renameDesk")->click();
    EXPECT_EQ(headerHeight(named<DeskNameField>("deskNameField")), browsing);
    QTest::keyClick(named<DeskNameField>("deskNameField"), Qt::Key_Escape);
    EXPECT_EQ(headerHeight(named<QLabel>("deskName")), browsing);
}

// With another desk listed, the pane scrolls only when the window is too short for it, and then
// to the last desk and the margin under it.
TEST_F(LayoutsWindowTest, TheDesksPaneScrollsOnlyAsFarAsItsContentReaches) {
    auto& layouts = openLayouts();
    storeOtherDesk("other-desk", "Office");
    ASSERT_NE(named<QWidget>("otherDesksCard"), nullptr);
    auto* scroll = pane()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* shown = layouts.window();
    shown->resize(900, 640);
    QApplication::processEvents();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(roomBelowContent(scroll), 20);

    const int needed = scroll->widget()->height() - roomBelowContent(scroll) + 20;
    shown->resize(900, shown->height() + needed - scroll->viewport()->height());
    QApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->widget()->height(), scroll->viewport()->height());
}

TEST_F(LayoutsWindowTest, ForgettingTheCurrentDeskAsksFirstAndAnotherDeskGoesAtOnce) {
    openLayouts();
    storeOtherDesk("other-desk", "Office");
    ASSERT_NE(named<QWidget>("otherDesksCard"), nullptr);
    named<QAbstractButton>("forgetOtherDesk")->click();
    EXPECT_EQ(named<QWidget>("otherDesksCard"), nullptr);
    ASSERT_EQ(controller->layouts().allLayouts().size(), 1u);

    auto* desks = dynamic_cast<DesksView*>(pane());
    named<QAbstractButton>("forgetCurrentDesk")->click();
    Sheet* sheet = desks->forgetConfirmation();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(controller->layouts().allLayouts().size(), 1u);  // nothing until confirmed
    sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(controller->layouts().allLayouts().empty());
    EXPECT_EQ(named<QWidget>("deskCanvas"), nullptr);
    EXPECT_EQ(named<QLabel>("windowCount")->text(), QStringLiteral("0 windows"));
}

TEST_F(LayoutsWindowTest, ARuleSwitchReachesTheStoreAndTheCardFollowsIt) {
    openLayouts();
    pickSection(2);
    ASSERT_NE(named<QWidget>("rulesEmpty"), nullptr);
    auto* rules = dynamic_cast<RulesView*>(pane());
    QMenu* menu = rules->addMenu();
    ASSERT_EQ(menu->actions().size(), 2);  // Mail and Notes
    QMenu* mail = menu->actions().front()->menu();
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Mail"));
    mail->actions().front()->trigger();  // "Skip this app in restores"
    EXPECT_TRUE(controller->rules().rule("com.example.mail").ignored);
    EXPECT_EQ(named<QWidget>("rulesEmpty"), nullptr);
    EXPECT_EQ(named<QLabel>("ruleStatus")->text(),
              QStringLiteral("Left alone — Ordalux never moves its windows"));

    // Turning "Skip" off leaves a rule with both flags off, and no card.
    auto* card = named<QWidget>("ruleCard");
    card->findChildren<ToggleSwitch*>().front()->click();
    EXPECT_EQ(controller->rules().rule("com.example.mail"), (AppRule{"com.example.mail", false, false}));
    EXPECT_NE(named<QWidget>("rulesEmpty"), nullptr);
}

TEST_F(LayoutsWindowTest, TheScenesPaneSelectsEditsAndDeletesTheDesksScenes) {
    openLayouts();
    pickSection(1);
    ASSERT_NE(named<QWidget>("scenesEmpty"), nullptr);
    EXPECT_EQ(named<QLabel>("sceneTitle")->text(), QStringLiteral("Scenes"));

    // "+ New" stores the current windows as a scene and selects it.
    named<QAbstractButton>("newScene")->click();
    named<QAbstractButton>("newScene")->click();
    auto* scenes = dynamic_cast<ScenesView*>(pane());
    ASSERT_EQ(controller->scenes().allScenes().size(), 2u);
    EXPECT_EQ(scenes->selectedScene()->name, "Scene 2");
    EXPECT_EQ(named<QLabel>("sceneTitle")->text(), QStringLiteral("Scene 2"));
    EXPECT_EQ(named<QLabel>("sceneSummary")->text(),
              QStringLiteral("2 windows · tap Edit to rearrange, or apply as is"));
    EXPECT_EQ(named<QWidget>("gapsMenu"), nullptr);  // not made from a preset

    // An option switch writes the stored scene.
    named<QAbstractButton>("sceneOption")->click();
    EXPECT_TRUE(controller->scenes().allScenes().back().opensMissingApps);

    // Deleting asks first, then selects the desk's first scene.
    named<QAbstractButton>("deleteScene")->click();
    ASSERT_NE(scenes->deleteConfirmation(), nullptr);
    EXPECT_EQ(controller->scenes().allScenes().size(), 2u);
    scenes->deleteConfirmation()->findChild<QPushButton*>(QStringLiteral("destructiveButton"))->click();
    QApplication::processEvents();
    ASSERT_EQ(controller->scenes().allScenes().size(), 1u);
    EXPECT_EQ(named<QLabel>("sceneTitle")->text(), QStringLiteral("Scene 1"));

    // The page dots show only once the chips no longer fit.
    EXPECT_FALSE(named<QWidget>("sceneDots")->isVisible());
    for (int i = 0; i < 14; ++i) named<QAbstractButton>("newScene")->click();
    QApplication::processEvents();
    EXPECT_TRUE(named<QWidget>("sceneDots")->isVisible());
}

// The keyboard starts in the sidebar. The arrows go along the chips, selecting each as a click
// does, to "+ New"; Space selects the chip the ring is on and the keyboard stays there; Tab goes
// on to the apply bar, or first to the current dot once the dots show.
TEST_F(LayoutsWindowTest, TheChipsAndDotsTakeTheKeyboardInTheirPlaceAndShowIt) {
    openLayouts();
    QWidget* window = layoutsWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), layoutsWindow->view()->sidebar());
    pickSection(1);
    for (int i = 0; i < 3; ++i) named<QAbstractButton>("newScene")->click();
    QApplication::processEvents();
    auto* scenes = dynamic_cast<ScenesView*>(pane());
    const auto chips = pane()->findChildren<SceneChip*>();
    ASSERT_EQ(chips.size(), 3);
    auto shows = [window](const QWidget* control) {
        const QWidget* ring = focusring::shownRing(window);
        return QApplication::focusWidget() == control && ring &&
               QRect(ring->mapTo(window, QPoint()), ring->size())
                   .contains(QRect(control->mapTo(window, QPoint()), control->size()));
    };
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };

    chips[0]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shows(chips[0]));
    press(Qt::Key_Right);
    EXPECT_TRUE(shows(chips[1]));
    press(Qt::Key_Space);
    EXPECT_EQ(scenes->selectedScene()->name, "Scene 2");
    EXPECT_TRUE(shows(chips[1]));
    press(Qt::Key_Left);
    EXPECT_TRUE(shows(chips[0]));
    press(Qt::Key_Left);  // the row's start: the keyboard stays
    EXPECT_TRUE(shows(chips[0]));
    for (int i = 0; i < 3; ++i) press(Qt::Key_Right);
    QWidget* add = named<QWidget>("newScene");
    EXPECT_TRUE(shows(add));
    EXPECT_EQ(scenes->selectedScene()->name, "Scene 3");  // "+ New" itself is not clicked
    press(Qt::Key_Tab);
    EXPECT_TRUE(shows(named<QWidget>("deleteScene")));
    // An option switch rebuilds the bar; the keyboard stays on the switch that stands for it.
    for (int i = 0; i < 3; ++i) press(Qt::Key_Tab);  // Apply, Open missing apps, Hide other apps
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), "Hide other apps");
    press(Qt::Key_Space);
    EXPECT_TRUE(controller->scenes().allScenes()[2].hidesOtherApps);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), "Hide other apps");
    EXPECT_TRUE(shows(QApplication::focusWidget()));

    for (int i = 0; i < 14; ++i) named<QAbstractButton>("newScene")->click();
    QApplication::processEvents();
    auto* dots = named<PageDots>("sceneDots");
    ASSERT_TRUE(dots->isVisible());
    named<QWidget>("newScene")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    const int current = dots->current();
    EXPECT_TRUE(shows(dots->dot(current)));
    press(Qt::Key_Left);
    EXPECT_EQ(named<PageDots>("sceneDots")->current(), current - 1);
    EXPECT_TRUE(shows(named<PageDots>("sceneDots")->dot(current - 1)));
}

// A sheet walked by the keyboard alone: when it has closed, the keyboard is back in the Scenes
// pane, on the control that opened it or, once that went with its scene, on the one that stands
// for it now; never on the footer's switch, which the next Space would flip.
TEST_F(LayoutsWindowTest, AfterTheDeleteSheetTheKeyboardIsOnTheScenesDeleteOrWhereItWas) {
    openLayouts();
    QWidget* window = layoutsWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    pickSection(1);
    for (int i = 0; i < 3; ++i) named<QAbstractButton>("newScene")->click();
    QApplication::processEvents();
    auto* scenes = dynamic_cast<ScenesView*>(pane());
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    struct Case {
        const char* answer;  // the sheet's button the keyboard presses
        std::size_t scenesLeft;
        const char* selected;
    };
    for (const Case c : {Case{"Cancel", 3, "Scene 3"}, Case{"Delete scene", 2, "Scene 1"}}) {
        SCOPED_TRACE(c.answer);
        named<QWidget>("deleteScene")->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        Sheet* sheet = scenes->deleteConfirmation();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        auto answer = [&]() -> QPushButton* {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            return button && button->text() == QString::fromUtf8(c.answer) ? button : nullptr;
        };
        for (int i = 0; i < 4 && !answer(); ++i) press(Qt::Key_Tab);
        ASSERT_NE(answer(), nullptr);
        press(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The keyboard goes back once the answer has been carried out.
        static_cast<void>(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == named<QWidget>("deleteScene"); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(controller->scenes().allScenes().size(), c.scenesLeft);
        EXPECT_EQ(scenes->selectedScene()->name, c.selected);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, named<QWidget>("deleteScene"))
            << (focus ? focus->metaObject()->className() + (" " + focus->accessibleName().toStdString())
                      : "none");
        EXPECT_NE(focusring::shownRing(window), nullptr);
    }
}

// A click on a sidebar row while the keyboard is elsewhere in the window: on a control of the page
// shown (that page goes), on the sidebar's foot ("Settings", reached by Tab from the rows) or on
// the footer's switch. The keyboard goes to the row clicked, where a click in the Settings
// window's sidebar puts it; the next Space picks that row again rather than open Settings or flip
// the switch.
TEST_F(LayoutsWindowTest, AClickOnASidebarRowPutsTheKeyboardOnThatRow) {
    openLayouts();
    QWidget* window = layoutsWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Sidebar* sidebar = layoutsWindow->view()->sidebar();
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    // The page's first control in the order Tab walks.
    auto firstStop = [&]() -> QWidget* {
        for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
            if (pane()->isAncestorOf(w) && w->isVisible() && focusring::isTabStop(w, pane())) return w;
        return nullptr;
    };
    enum class Keyboard { onThePage, onTheFoot, onTheSwitch };
    struct Case {
        Keyboard keyboard;
        int page;     // the sidebar row of the page shown
        int clicked;  // the row clicked then
    };
    for (const Case c : {Case{Keyboard::onThePage, 0, 1}, Case{Keyboard::onThePage, 1, 2},
                         Case{Keyboard::onThePage, 2, 0}, Case{Keyboard::onTheFoot, 1, 0},
                         Case{Keyboard::onTheFoot, 1, 2}, Case{Keyboard::onTheSwitch, 1, 1}}) {
        const char* keyboard = c.keyboard == Keyboard::onThePage   ? "the page's control"
                               : c.keyboard == Keyboard::onTheFoot ? "the foot's Settings"
                                                                   : "the footer's switch";
        SCOPED_TRACE(std::string("keyboard on ") + keyboard + " of page " + std::to_string(c.page) +
                     ", row " + std::to_string(c.clicked) + " clicked");
        pickSection(c.page);
        QApplication::processEvents();
        switch (c.keyboard) {
            case Keyboard::onThePage: {
                QWidget* control = firstStop();
                ASSERT_NE(control, nullptr);
                control->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), control);
                break;
            }
            case Keyboard::onTheFoot:
                // Tab from the Scenes row: Rules, then the foot's Settings.
                for (int i = 0; i < 2; ++i) press(Qt::Key_Tab);
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                ASSERT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Settings"));
                break;
            case Keyboard::onTheSwitch:
                // Backtab goes up the rows and round to the footer's switch.
                sidebar->setFocus(Qt::TabFocusReason);
                for (int i = 0; i < 4 && !qobject_cast<ToggleSwitch*>(QApplication::focusWidget()); ++i)
                    press(Qt::Key_Backtab);
                ASSERT_NE(qobject_cast<ToggleSwitch*>(QApplication::focusWidget()), nullptr);
                break;
        }
        const bool listed = prefs.showDockIcon();
        pickSection(c.clicked);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const LayoutsSection clicked = allLayoutsSections()[static_cast<std::size_t>(c.clicked)].section;
        EXPECT_EQ(layoutsWindow->view()->shownSection(), clicked);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, sidebar) << (focus ? focus->metaObject()->className() +
                                                  (" " + focus->accessibleName().toStdString())
                                            : "none");
        EXPECT_EQ(sidebar->currentRow(), c.clicked);
        // Space picks that row again: nothing changes.
        press(Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), sidebar);
        EXPECT_EQ(layoutsWindow->view()->shownSection(), clicked);
        EXPECT_EQ(prefs.showDockIcon(), listed);
        EXPECT_EQ(QApplication::activeWindow(), window);
    }
}

// The Rules page's cards and the Desks page's other desks, twelve of each, each page long enough
// to scroll: every entry removed by the keyboard (Space on Forget… or Remove, which act at once),
// the first ones at the top, in the middle and at the end; the keyboard each time on the same
// control of the entry that took the removed one's place, shown, and acting on that entry next.
TEST_F(LayoutsWindowTest, AfterARemovalInALongListTheKeyboardIsOnTheEntryThatTookItsPlace) {
    openLayouts();
    ASSERT_TRUE(QTest::qWaitForWindowActive(layoutsWindow->window()));
    constexpr int count = 12;
    Layout apps = *stored();
    apps.configID = "apps-desk";
    apps.name = "Apps";
    const WindowRecord sample = apps.windows.front();
    apps.windows.clear();
    for (int i = 1; i <= count; ++i) {
        WindowRecord w = sample;
        w.appName = QStringLiteral("App %1").arg(i, 2, 10, QChar('0')).toStdString();
        w.bundleID = "com.example.app" + std::to_string(i);
        apps.windows.push_back(w);
        controller->rules().set(AppRule{w.bundleID, true, false});
    }
    controller->layouts().saveLearned(apps);
    for (int i = 2; i <= count; ++i)
        storeOtherDesk("desk-" + std::to_string(i),
                       QStringLiteral("Desk %1").arg(i, 2, 10, QChar('0')).toStdString());
    const std::size_t desks = controller->layouts().allLayouts().size() - 1;

    auto page = [&] { return pane()->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly); };
    // The entries of the page as it shows them now, each the widget named `entry`, known by `key`.
    auto shown = [&](const char* entry, std::function<std::string(QWidget*)> key) {
        std::vector<std::pair<std::string, QWidget*>> out;
        QApplication::processEvents();
        if (QScrollArea* scroll = page())
            for (QWidget* w : scroll->widget()->findChildren<QWidget*>(QString::fromUtf8(entry)))
                out.emplace_back(key(w), w);
        return out;
    };
    auto names = [](const std::vector<std::pair<std::string, QWidget*>>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.first);
        return out;
    };
    auto deskName = [](QWidget* row) {
        return static_cast<SettingsRow*>(row)->titleLabel()->fullText().toStdString();
    };
    auto ruleApp = [](QWidget* card) { return card->property("bundleID").toString().toStdString(); };
    auto within = [](const std::vector<std::pair<std::string, QWidget*>>& entries, const std::string& name,
                     std::function<QWidget*(QWidget*)> control) -> QWidget* {
        for (const auto& [key, w] : entries)
            if (key == name) return control(w);
        return nullptr;
    };
    auto forget = [](QWidget* row) -> QWidget* {
        return row->findChild<QAbstractButton*>("forgetOtherDesk");
    };
    auto remove = [](QWidget* card) -> QWidget* {
        for (auto* button : card->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Remove")) return button;
        return nullptr;
    };
    struct Page {
        int row;  // in the sidebar
        settingstest::LongList list;
    };
    const Page pages[] = {
        {2,
         {.entries = [&] { return names(shown("ruleCard", ruleApp)); },
          .control = [&](const std::string& app) { return within(shown("ruleCard", ruleApp), app, remove); },
          .remove = [] { settingstest::pressKey(Qt::Key_Space); },
          .add = [&] { return named<QWidget>("addRuleButton"); },
          .page = page}},
        {0,
         {.entries = [&] { return names(shown("otherDesk", deskName)); },
          .control =
              [&](const std::string& name) { return within(shown("otherDesk", deskName), name, forget); },
          .remove = [] { settingstest::pressKey(Qt::Key_Space); },
          .add = {},
          .page = page}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.row);
        pickSection(p.row);
        QApplication::processEvents();
        ASSERT_EQ(p.list.entries().size(), p.row == 0 ? desks : static_cast<std::size_t>(count));
        settingstest::removeOneByOneByKeyboard(p.list);
    }
    EXPECT_EQ(controller->layouts().allLayouts().size(), 2u);  // this desk and the one left
    for (const WindowRecord& w : apps.windows)
        EXPECT_EQ(controller->rules().rule(w.bundleID), (AppRule{w.bundleID}));
}

// Customize… on a preset's preview, then Continue on its gap sheet, by the keyboard alone: the
// card that opened them went with the gallery the new scene redrew, and the keyboard is on that
// scene's chip.
TEST_F(LayoutsWindowTest, AfterTheGapSheetOfACustomizedPresetTheKeyboardIsOnTheNewScenesChip) {
    openLayouts();
    QWidget* window = layoutsWindow->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    pickSection(1);
    auto press = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    // To the sheet's button of that name.
    auto tabTo = [&](const char* name) {
        for (int i = 0; i < 8 && QApplication::focusWidget()->objectName() != QLatin1String(name); ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget()->objectName() == QLatin1String(name);
    };
    // Deep Work: its required role has no installed candidate.
    named<PresetGalleryView>("presetGallery")->cards().at(1)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    auto* preview = window->findChild<Sheet*>(QStringLiteral("previewSheet"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    ASSERT_TRUE(tabTo("customizeButton"));
    press(Qt::Key_Space);
    QPointer<Sheet> gaps;
    QTRY_VERIFY((gaps = window->findChild<Sheet*>(QStringLiteral("gapSheet"))) && gaps->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(gaps));
    gaps->findChildren<QComboBox*>(QStringLiteral("gapChoice")).front()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down);  // the first application offered
    ASSERT_TRUE(tabTo("continueButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    static_cast<void>(
        QTest::qWaitFor([&] { return qobject_cast<SceneChip*>(QApplication::focusWidget()) != nullptr; }));

    auto* scenes = dynamic_cast<ScenesView*>(pane());
    ASSERT_EQ(controller->scenes().allScenes().size(), 1u);
    ASSERT_NE(scenes->studio(), nullptr);  // opened for customising
    const auto chips = pane()->findChildren<SceneChip*>();
    ASSERT_EQ(chips.size(), 1);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, chips.front()) << (focus ? focus->metaObject()->className() +
                                                    (" " + focus->accessibleName().toStdString())
                                              : "none");
}

TEST_F(LayoutsWindowTest, TheGalleryListsThePresetsForTheDisplaysAndACancelledGapSheetStampsNothing) {
    struct Case {
        bool secondDisplay;
        std::size_t cards;
    };
    for (const Case c : {Case{false, 7}, Case{true, 10}}) {
        SCOPED_TRACE(c.cards);
        if (c.secondDisplay) {
            SimDisplay studio;
            studio.id = 77;
            studio.bounds = studio.visibleFrame = Rect::make(1920, 0, 2560, 1440);
            world.plugDisplay(studio);
            loop.advanceSeconds(5);
        }
        openLayouts();
        layoutsWindow->show(std::optional<std::string>("scenes"));
        auto* gallery = named<PresetGalleryView>("presetGallery");
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->cards().size(), c.cards);
    }
    // No candidate of the first preset is installed: the gap sheet asks, and Cancel leaves no scene.
    auto* gallery = named<PresetGalleryView>("presetGallery");
    gallery->pick(PresetCatalog::all().front(), false);
    auto* sheet = layoutsWindow->window()->findChild<Sheet*>(QStringLiteral("gapSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("continueButton"))->isEnabled());
    sheet->reject();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controller->scenes().allScenes().empty());
    EXPECT_EQ(countLines("preset stamped:"), 0u);

    // Deep Work: an application chosen for its required role, the optional one skipped.
    named<PresetGalleryView>("presetGallery")->pick(PresetCatalog::all()[1], false);
    sheet = layoutsWindow->window()->findChild<Sheet*>(QStringLiteral("gapSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* role = sheet->findChildren<QComboBox*>(QStringLiteral("gapChoice")).front();
    ASSERT_GT(role->count(), 1) << role->accessibleName().toStdString();
    role->setCurrentIndex(1);
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("continueButton"))->isEnabled());
    sheet->findChild<QPushButton*>(QStringLiteral("continueButton"))->click();
    QApplication::processEvents();
    // How a stamped scene is named and counted is the editor's (tests/app/editing).
    ASSERT_EQ(controller->scenes().allScenes().size(), 1u);
    EXPECT_EQ(controller->scenes().allScenes().front().layout.windows.size(), 1u);
}

// Where a child lies in its top-level window.
QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

// Both preset sheets are a column with 20 of margin on every side, as tall as their content;
// the preview's roles are 6 apart, the button row 14 below the last.
TEST_F(LayoutsWindowTest, ThePresetSheetsFitTheirContentInsideTheirMarginsAndThePreviewsRolesAreSixApart) {
    openLayouts();
    layoutsWindow->show(std::optional<std::string>("scenes"));
    auto* gallery = named<PresetGalleryView>("presetGallery");
    ASSERT_NE(gallery, nullptr);
    const auto& presets = PresetCatalog::all();
    const auto preset = std::find_if(presets.begin(), presets.end(), [](const ScenePreset& p) {
        return !p.isDualMonitor() && p.slots.size() >= 3;
    });
    ASSERT_NE(preset, presets.end());
    const auto card = std::find_if(gallery->cards().begin(), gallery->cards().end(),
                                   [&](PresetCard* c) { return c->text().toStdString() == preset->name; });
    ASSERT_NE(card, gallery->cards().end());
    QTest::mouseClick(*card, Qt::LeftButton);
    QApplication::processEvents();
    auto* preview = layoutsWindow->window()->findChild<Sheet*>(QStringLiteral("previewSheet"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    QApplication::processEvents();

    // The rows, top to bottom; each role is found by its name.
    auto labelled = [&](const std::string& text) -> QWidget* {
        for (auto* label : preview->findChildren<StyledLabel*>())
            if (label->text().toStdString() == text) return label;
        ADD_FAILURE() << "no label " << text;
        return preview;
    };
    const QRect heading =
        inWindow(preview->findChild<SymbolView*>()).united(inWindow(labelled(preset->name)));
    QWidget* blurb = labelled(preset->blurb);
    const QRect thumbnail = inWindow(preview->findChild<PresetThumbnail*>());
    std::vector<QRect> roles;
    for (const PresetSlot& slot : preset->slots) roles.push_back(inWindow(labelled(slot.role)));
    const QRect apply = inWindow(preview->findChild<QPushButton*>(QStringLiteral("applyButton")));
    auto gap = [](const QRect& above, const QRect& below) { return below.top() - above.bottom() - 1; };

    EXPECT_EQ(preview->width(), 380);
    EXPECT_EQ(heading.top(), 20);
    EXPECT_EQ(gap(heading, inWindow(blurb)), 14);
    EXPECT_EQ(blurb->height(), blurb->heightForWidth(blurb->width()));  // no room spread into it
    EXPECT_EQ(gap(inWindow(blurb), thumbnail), 14);
    EXPECT_EQ(thumbnail.left(), 20);
    EXPECT_EQ(gap(thumbnail, roles.front()), 14);
    for (std::size_t i = 1; i < roles.size(); ++i) EXPECT_EQ(gap(roles[i - 1], roles[i]), 6) << "role " << i;
    EXPECT_EQ(gap(roles.back(), apply), 14);
    EXPECT_EQ(preview->height() - apply.bottom() - 1, 20);
    EXPECT_EQ(preview->width() - apply.right() - 1, 20);
    preview->reject();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // No candidate of the first preset is installed: its gap sheet.
    named<PresetGalleryView>("presetGallery")->pick(presets.front(), false);
    auto* gaps = layoutsWindow->window()->findChild<Sheet*>(QStringLiteral("gapSheet"));
    ASSERT_NE(gaps, nullptr);
    QApplication::processEvents();
    auto* next = gaps->findChild<QPushButton*>(QStringLiteral("continueButton"));
    auto* lastRole = gaps->findChildren<QComboBox*>(QStringLiteral("gapChoice")).back();
    EXPECT_EQ(inWindow(next).top() - inWindow(lastRole).bottom() - 1, 14);
    EXPECT_EQ(gaps->height() - inWindow(next).bottom() - 1, 20);
    EXPECT_EQ(gaps->width() - inWindow(next).right() - 1, 20);
    gaps->reject();
    QApplication::processEvents();
}
}  // namespace
}  // namespace ordalux
