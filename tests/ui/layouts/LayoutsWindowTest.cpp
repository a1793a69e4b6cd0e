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
#include "ui/layouts/PresetGalleryView.h"
#include "ui/layouts/RulesView.h"
#include "ui/layouts/SceneStudioCanvas.h"
#include "ui/layouts/ScenesView.h"
#include "ui/layouts/WindowBoxView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux {
namespace {

using ::testing::Contains;

// The real Layouts window on Qt's offscreen screen, over the controller on a simulated desk
// whose layout was learned at launch (Mail and Notes on one display).
class LayoutsWindowTest : public settingstest::SettingsWindowTest {
  public:
    ~LayoutsWindowTest() override {
        layoutsWindow.reset();
        QApplication::processEvents();
    }
    LayoutsWindowController& openLayouts() {
        if (!controller) launch();
        layoutsWindow = std::make_unique<LayoutsWindowController>(
            editor(), LayoutsWindowController::Environment{.prefs = prefs,
                                                           .defaults = defaults,
                                                           .application = &application,
                                                           .applications = &world.installedApplications()});
        layoutsWindow->show(std::optional<std::string>());
        return *layoutsWindow;
    }
    QWidget* pane() { return layoutsWindow->view()->pane(); }
    // A click on a row of the sidebar, as the user makes it.
    void pickSection(int row) {
        Sidebar* sidebar = layoutsWindow->view()->sidebar();
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->rowRect(row).center());
    }
    template <class T>
    T* named(const char* name) {
        QApplication::processEvents();  // the panes' old content goes after its handler
        return pane()->findChild<T*>(QString::fromUtf8(name));
    }
    // Saves a layout for another desk, named `name`.
    void storeOtherDesk(const std::string& configID, const std::string& name) {
        Layout other = *stored();
        other.configID = configID;
        other.name = name;
        controller->layouts().saveLearned(other);
        controller->layouts().renameDesk(configID, name);
        editor().refresh();
    }
    std::unique_ptr<LayoutsWindowController> layoutsWindow;
};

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

// Drags a box with the pointer, from its centre by `by` canvas points, in steps of 10 so the
// box moves under the pointer while the gesture runs.
void dragBox(SceneStudioCanvas& canvas, int boxID, QPoint by) {
    WindowBoxView* box = canvas.boxView(boxID);
    ASSERT_NE(box, nullptr);
    const QPoint start = box->geometry().center();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, start - box->pos());
    const int steps = std::max(std::abs(by.x()), std::abs(by.y())) / 10;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = start + by * i / steps;
        QTest::mouseMove(box, at - box->pos());
    }
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, start + by - box->pos());
}

SceneRecord laptopScene() {
    SceneRecord scene = persisttest::sampleScene("Focus");
    const Rect laptop = Rect::make(0, 0, 1440, 900);
    scene.layout.displays = {DisplayInfo{"A", "EDID-A", "Display A", false, laptop, laptop}};
    scene.layout.windows = {
        WindowRecord{"Mail", "com.example.mail", "Inbox", "A", Rect::make(100, 96, 900, 600), 0}};
    return scene;
}

TEST_F(LayoutsWindowTest, SceneStudiosCanvasHandsDragsToTheModelInScenePointsAndDrawsNothingWithoutAScale) {
    launch();
    auto open = [this] {
        return std::make_shared<SceneStudioModel>(
            laptopScene(), false, std::vector<SpaceInfo>(),
            SceneStudioModel::Services{world.workspace(), loop, "ordalux"}, nullptr);
    };
    auto model = open();
    auto twin = open();
    SceneStudioCanvas canvas(model);
    canvas.resize(800, 400);
    canvas.show();
    QApplication::processEvents();
    // s = 4/9 from the height, centred across: the display spans x 80 to 720.
    const auto mapping = canvas.mapping();
    ASSERT_TRUE(mapping);
    EXPECT_DOUBLE_EQ(mapping->scale, 4.0 / 9.0);
    EXPECT_DOUBLE_EQ(mapping->offsetX, 80);
    EXPECT_DOUBLE_EQ(mapping->offsetY, 0);
    EXPECT_TRUE(canvas.addButton()->isVisible());

    // 40 canvas points to the right reach the model as 90 scene points; the box ends where the
    // model puts it and is drawn there.
    const int id = model->boxes().front().id;
    dragBox(canvas, id, QPoint(40, 0));
    twin->move(id, Size{10 * 9.0 / 4, 0}, DragPhase::began);
    twin->move(id, Size{90, 0}, DragPhase::ended);
    EXPECT_EQ(model->boxes().front().record.frame, twin->boxes().front().record.frame);
    EXPECT_NE(model->boxes().front().record.frame, Rect::make(100, 96, 900, 600));
    const Rect drawn = mapping->toCanvas(model->boxes().front().record.frame);
    const QRect shown = canvas.boxView(id)->geometry();
    for (const auto& [got, want] :
         {std::pair{shown.x(), drawn.origin.x}, std::pair{shown.y(), drawn.origin.y},
          std::pair{shown.width(), drawn.width()}, std::pair{shown.height(), drawn.height()}})
        EXPECT_NEAR(got, want, 1);

    // A canvas of no height has no scale: no box, no button, and a drag changes nothing.
    WindowBoxView* box = canvas.boxView(id);
    const Rect before = model->boxes().front().record.frame;
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    canvas.resize(800, 0);
    QApplication::processEvents();
    EXPECT_FALSE(canvas.mapping());
    EXPECT_FALSE(canvas.addButton()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(canvas.boxView(id), nullptr);
    EXPECT_EQ(model->boxes().front().record.frame, before);
}

TEST_F(LayoutsWindowTest, DoneWritesTheDraggedFrameOnceAndNothingForASceneDeletedMeanwhile) {
    openLayouts();
    pickSection(1);
    named<QAbstractButton>("newScene")->click();
    named<QPushButton>("editScene")->click();
    auto* scenes = dynamic_cast<ScenesView*>(pane());
    ASSERT_NE(scenes->studio(), nullptr);
    EXPECT_EQ(named<QPushButton>("editScene")->text(), QStringLiteral("Done"));
    QApplication::processEvents();
    SceneStudioCanvas* canvas = scenes->studioCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->mapping());

    const int id = scenes->studio()->boxes().front().id;
    const Rect original = scenes->studio()->boxes().front().record.frame;
    dragBox(*canvas, id, QPoint(60, 30));
    const Rect dropped = scenes->studio()->boxes().front().record.frame;
    EXPECT_NE(dropped, original);
    // Not stored before Done.
    EXPECT_EQ(controller->scenes().allScenes().front().layout.windows.front().frame, original);

    // That Done stores once, and nothing for a scene gone meanwhile, is the editor's
    // (tests/app/editing); here: the button's way there.
    named<QPushButton>("editScene")->click();
    EXPECT_EQ(scenes->studio(), nullptr);
    EXPECT_EQ(controller->scenes().allScenes().front().layout.windows.front().frame, dropped);
    EXPECT_EQ(named<QPushButton>("editScene")->text(), QStringLiteral("Edit"));

    // A chip tapped while editing, the edited scene's own included, closes the editor unsaved.
    named<QPushButton>("editScene")->click();
    QApplication::processEvents();
    dragBox(*scenes->studioCanvas(), scenes->studio()->boxes().front().id, QPoint(0, 40));
    pane()->findChild<SceneChip*>()->click();
    QApplication::processEvents();
    EXPECT_EQ(scenes->studio(), nullptr);
    EXPECT_EQ(controller->scenes().allScenes().front().layout.windows.front().frame, dropped);
    EXPECT_EQ(countLines("scene edited: "), 1u);  // the one Done above, none since

    // The scene deleted while it is edited: Done writes nothing back.
    named<QPushButton>("editScene")->click();
    QApplication::processEvents();
    dragBox(*scenes->studioCanvas(), scenes->studio()->boxes().front().id, QPoint(-40, 0));
    controller->scenes().remove(controller->scenes().allScenes().front().id);
    named<QPushButton>("editScene")->click();
    EXPECT_TRUE(controller->scenes().allScenes().empty());
}

// A display frame near the end of the numbers, as a hand-edited file may hold it: "Add app…"
// there adds nothing (the box would have no finite frame), and Done stores the session's other
// edits instead of losing them all to the store's refusal.
TEST_F(LayoutsWindowTest, AnAppAddedBeyondTheNumbersLosesNoEditOfTheSession) {
    openLayouts();
    pickSection(1);
    named<QAbstractButton>("newScene")->click();
    SceneRecord scene = controller->scenes().allScenes().front();
    ASSERT_EQ(scene.layout.windows.size(), 2u);
    scene.layout.displays.front().frame = Rect::make(1.7e308, 0, 1.7e308, 900);
    scene.layout.displays.front().visibleFrame = scene.layout.displays.front().frame;
    ASSERT_TRUE(controller->scenes().update(scene));
    editor().refresh();

    named<QPushButton>("editScene")->click();
    auto* scenes = dynamic_cast<ScenesView*>(pane());
    ASSERT_NE(scenes->studio(), nullptr);
    QApplication::processEvents();
    // The session's edit: the second window is taken out of the scene.
    scenes->studio()->removeBox(scenes->studio()->boxes().back().id);
    // "Add app…" with Finder, which runs without a window.
    scenes->studioCanvas()->addButton()->click();
    QMenu* picker = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("addPicker") && top->isVisible())
            picker = qobject_cast<QMenu*>(top);
    ASSERT_NE(picker, nullptr);
    QAction* finder = nullptr;
    for (QAction* action : picker->actions())
        if (action->text() == QStringLiteral("Finder")) finder = action;
    ASSERT_NE(finder, nullptr);
    finder->trigger();
    picker->close();
    EXPECT_EQ(scenes->studio()->boxes().size(), 1u);

    // Which edits Done keeps is the editor's (tests/app/editing); here: the picker's and the
    // button's way there.
    named<QPushButton>("editScene")->click();
    EXPECT_EQ(scenes->studio(), nullptr);
    EXPECT_FALSE(scenes->saveFailure());
    const auto stored = controller->scenes().scene(scene.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->layout.windows.size(), 1u);
}

TEST_F(LayoutsWindowTest, AWindowBoxResizesFromItsHandleToTheFloorAndOffersItsMenu) {
    launch();
    auto model = std::make_shared<SceneStudioModel>(
        laptopScene(), false, std::vector<SpaceInfo>(),
        SceneStudioModel::Services{world.workspace(), loop, "ordalux"}, nullptr);
    SceneStudioCanvas canvas(model);
    canvas.resize(800, 400);
    canvas.show();
    QApplication::processEvents();
    const int id = model->boxes().front().id;
    WindowBoxView* box = canvas.boxView(id);
    ASSERT_NE(box, nullptr);

    // The crosshair over the handle, the open hand elsewhere.
    const QPoint corner(box->width() - 3, box->height() - 3);
    QTest::mouseMove(box, corner);
    EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(box, QPoint(10, 10));
    EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);

    // Dragged far up and left from the handle: the size stops at its floor, the origin stays.
    const Rect before = model->boxes().front().record.frame;
    const QPoint start = box->pos() + corner;
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(box, start + QPoint(-20, -20) - box->pos());
    EXPECT_TRUE(box->resizeActive());
    EXPECT_FALSE(box->removeButtonShown());
    QTest::mouseMove(box, start + QPoint(-600, -300) - box->pos());
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, start + QPoint(-600, -300) - box->pos());
    EXPECT_FALSE(box->resizeActive());
    EXPECT_EQ(model->boxes().front().record.frame.origin, before.origin);
    EXPECT_EQ(model->boxes().front().record.frame.size, SceneStudioModel::minimumSize);

    // No Desktops and every running application in the scene: "Replace with" holds only "Other…".
    QPointer<QMenu> menu(box->makeContextMenu());  // goes with the box
    QStringList titles;
    for (QAction* action : menu->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Replace with"), QStringLiteral("Remove from scene")}));
    QStringList replacements;
    for (QAction* action : menu->actions().front()->menu()->actions()) replacements << action->text();
    const auto addable = model->addableApps();
    QStringList expected;
    for (const auto& app : addable) expected << QString::fromStdString(app.name);
    if (!addable.empty()) expected << QString();
    expected << QStringLiteral("Other…");
    EXPECT_EQ(replacements, expected);

    // "Remove from scene" takes the box away; its view goes after the handler.
    menu->actions().back()->trigger();
    EXPECT_TRUE(model->boxes().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(canvas.boxView(id), nullptr);
}

// Opens the Scenes pane's editor on a scene made from the windows on screen.
ScenesView* editNewScene(LayoutsWindowTest& test) {
    test.openLayouts();
    test.pickSection(1);
    test.named<QAbstractButton>("newScene")->click();
    test.named<QPushButton>("editScene")->click();
    QApplication::processEvents();
    return dynamic_cast<ScenesView*>(test.pane());
}

Sheet* openSheet(const char* name) {
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<Sheet*>(top);
            sheet && sheet->isVisible() && sheet->objectName() == name)
            return sheet;
    return nullptr;
}

TEST_F(LayoutsWindowTest, OtherAsksForAnInstalledApplicationByNameAndNeverOffersThisProgram) {
    world.installed("org.gnome.Terminal", "Terminal", "/usr/share/applications/org.gnome.Terminal.desktop");
    world.installed("firefox", "Firefox", "/usr/share/applications/firefox.desktop");
    world.installed("hidden", "Hidden", "/usr/share/applications/hidden.desktop").noDisplay = true;
    ScenesView* scenes = editNewScene(*this);
    ASSERT_NE(scenes->studioCanvas(), nullptr);
    const int id = scenes->studio()->boxes().front().id;
    const Rect frame = scenes->studio()->boxes().front().record.frame;
    auto other = [&] {
        QPointer<QMenu> menu(scenes->studioCanvas()->boxView(id)->makeContextMenu());
        QAction* item = menu->actions().front()->menu()->actions().back();
        EXPECT_EQ(item->text(), QStringLiteral("Other…"));
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        delete menu;
        return openSheet("appChooser");
    };

    // Cancelled: the box keeps its application.
    Sheet* chooser = other();
    ASSERT_NE(chooser, nullptr);
    auto* list = chooser->findChild<QListWidget*>(QStringLiteral("appChooserList"));
    QStringList names;
    for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
    EXPECT_FALSE(names.contains(QStringLiteral("Ordalux")));
    EXPECT_FALSE(names.contains(QStringLiteral("Hidden")));
    EXPECT_LT(names.indexOf(QStringLiteral("Firefox")), names.indexOf(QStringLiteral("Terminal")));
    auto* replace = chooser->findChild<QPushButton*>(QStringLiteral("replaceButton"));
    EXPECT_FALSE(replace->isEnabled());  // nothing chosen yet
    const std::string before = scenes->studio()->boxes().front().record.bundleID;
    QTest::keyClick(chooser, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(scenes->studio()->boxes().front().record.bundleID, before);

    // Typing narrows the list to Terminal, which Replace puts into the box at the same frame.
    chooser = other();
    ASSERT_NE(chooser, nullptr);
    QTest::keyClicks(chooser->findChild<QLineEdit*>(QStringLiteral("appChooserFilter")),
                     QStringLiteral("TERM"));
    list = chooser->findChild<QListWidget*>(QStringLiteral("appChooserList"));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Terminal"));
    replace = chooser->findChild<QPushButton*>(QStringLiteral("replaceButton"));
    EXPECT_TRUE(replace->isEnabled());
    replace->click();
    QApplication::processEvents();
    const auto& box = scenes->studio()->boxes().front();
    EXPECT_EQ(box.record.bundleID, "org.gnome.Terminal");
    EXPECT_EQ(box.record.appName, "Terminal");
    EXPECT_EQ(box.record.frame, frame);
    EXPECT_EQ(scenes->studioCanvas()->boxView(id)->accessibleName(), QStringLiteral("Terminal"));
}

TEST_F(LayoutsWindowTest, WithDesktopsOnABoxOffersTheDesktopsOfTheComputer) {
    prefs.setFlag(PrefKey::experimentalDesktops, true);
    launch();
    const std::string display = controller->displayWatcher()->displays().front().uuid;
    world.spaces().setDisplay({display, {{"U1", 1}, {"U2", 2}}, 0});
    ScenesView* scenes = editNewScene(*this);
    const auto& first = scenes->studio()->boxes().front();
    const int id = first.id;
    const QString app = QString::fromStdString(first.record.appName);

    QPointer<QMenu> menu(scenes->studioCanvas()->boxView(id)->makeContextMenu());
    ASSERT_GE(menu->actions().size(), 3);
    QMenu* desktops = menu->actions()[1]->menu();
    ASSERT_NE(desktops, nullptr);
    EXPECT_EQ(desktops->title(), QStringLiteral("Desktop for ") + app);
    QStringList titles;
    for (QAction* action : desktops->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Any"), QString(), QStringLiteral("Desktop 1"),
                                   QStringLiteral("Desktop 2")}));
    EXPECT_TRUE(desktops->actions().front()->isChecked());
    desktops->actions().back()->trigger();
    delete menu;
    EXPECT_EQ(scenes->studioCanvas()->boxView(id)->content().desktopTag,
              std::optional<std::string>("Desktop 2"));
}

TEST_F(LayoutsWindowTest, ARefreshInTheMiddleOfADragLeavesTheGestureUnderThePointer) {
    ScenesView* scenes = editNewScene(*this);
    QPointer<SceneStudioCanvas> canvas = scenes->studioCanvas();
    ASSERT_NE(canvas, nullptr);
    const int id = scenes->studio()->boxes().front().id;
    const Rect original = scenes->studio()->boxes().front().record.frame;
    QPointer<WindowBoxView> box = canvas->boxView(id);
    const QPoint start = box->geometry().center();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, start - box->pos());
    for (int y = 10; y <= 30; y += 10) QTest::mouseMove(box, start + QPoint(0, y) - box->pos());
    ASSERT_TRUE(box->dragActive());

    // Another window's edit reloads the model: the pane redraws around the editor.
    editor().refresh();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(scenes->studioCanvas(), canvas.data());
    ASSERT_EQ(canvas->boxView(id), box.data());
    EXPECT_TRUE(box->dragActive());
    EXPECT_EQ(named<QPushButton>("editScene")->text(), QStringLiteral("Done"));

    for (int y = 40; y <= 60; y += 10) QTest::mouseMove(box, start + QPoint(0, y) - box->pos());
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 60) - box->pos());
    EXPECT_FALSE(box->dragActive());
    const double moved = scenes->studio()->boxes().front().record.frame.origin.y - original.origin.y;
    EXPECT_NEAR(moved, 60 / canvas->mapping()->scale, SceneStudioModel::grid);
}

}  // namespace
}  // namespace ordalux
