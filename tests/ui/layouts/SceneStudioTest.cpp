// Scene Studio in the real Layouts window: its canvas, its boxes and their menus, Done.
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
