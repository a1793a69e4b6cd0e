// The Layouts window's Scenes pane on a desk with many scenes, at the window's default size.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/editing/Editor.h"
#include "core/model/ConfigID.h"
#include "core/presets/PresetCatalog.h"
#include "engine/windows/DisplayWatcher.h"
#include "support/AppearanceScope.h"
#include "support/ManyScenesSupport.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/PageDots.h"
#include "ui/kit/Sheets.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowController.h"
#include "ui/layouts/PresetGalleryView.h"
#include "ui/layouts/ScenesView.h"
#include "ui/settings/SettingsWindowFixture.h"

namespace ordalux {
namespace {

// The real Layouts window on its Scenes pane, over the controller on a simulated desk that
// holds the given number of scenes when the program starts.
class ScenesPaneWithManyScenesTest : public settingstest::SettingsWindowTest,
                                     public ::testing::WithParamInterface<int> {
  public:
    ~ScenesPaneWithManyScenesTest() override {
        layoutsWindow.reset();
        QApplication::processEvents();
    }
    void openScenes(int count) {
        const auto displays = DisplayWatcher::currentDisplays(world);
        std::vector<std::string> identities;
        for (const DisplayInfo& display : displays) identities.push_back(display.edidUUID);
        testsupport::writeScenes(home.dataDir(),
                                 testsupport::numberedScenes(count, ConfigID::compute(identities), displays));
        launch();
        ASSERT_EQ(controller->scenes().allScenes().size(), static_cast<std::size_t>(count));
        layoutsWindow = std::make_unique<LayoutsWindowController>(
            editor(), LayoutsWindowController::Environment{.prefs = prefs,
                                                           .defaults = defaults,
                                                           .application = &application,
                                                           .applications = &world.installedApplications()});
        layoutsWindow->show(std::optional<std::string>("scenes"));
        QApplication::processEvents();
    }
    QWidget* window() { return layoutsWindow->window(); }
    ScenesView* pane() { return dynamic_cast<ScenesView*>(layoutsWindow->view()->pane()); }
    template <class T>
    T* named(const char* name) {
        QApplication::processEvents();  // the pane's old content goes after its handler
        return pane()->findChild<T*>(QString::fromUtf8(name));
    }
    // The pane's own scroll area, which clips what it shows.
    QScrollArea* paneScroll() {
        return pane()->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The widget's rectangle in the window's coordinates.
    QRect inWindow(const QWidget* widget) { return {widget->mapTo(window(), QPoint(0, 0)), widget->size()}; }

    // The chip of the selected scene, and whether the chip row shows it whole.
    SceneChip* selectedChip() {
        for (auto* chip : named<QScrollArea>("sceneChips")->findChildren<SceneChip*>())
            if (chip->isSelected()) return chip;
        return nullptr;
    }
    ::testing::AssertionResult selectedChipInView() {
        auto* strip = named<QScrollArea>("sceneChips");
        SceneChip* chip = selectedChip();
        if (!chip) return ::testing::AssertionFailure() << "no chip is selected";
        const QRect shown = strip->viewport()->rect();
        const QRect at(chip->mapTo(strip->viewport(), QPoint(0, 0)), chip->size());
        if (shown.contains(at)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << chip->text().toStdString() << " lies at " << at.x() << " to "
                                             << at.right() << ", the row shows 0 to " << shown.right();
    }

    // The click handled and what the pane let go of deleted.
    static void settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<QPointer<SceneChip>> chips() {
        std::vector<QPointer<SceneChip>> out;
        for (SceneChip* chip : named<QScrollArea>("sceneChips")->findChildren<SceneChip*>())
            out.emplace_back(chip);
        return out;
    }
    // The pane's controls in the order Tab walks them, each as its kind and name.
    std::vector<std::string> tabStops() {
        std::vector<std::string> stops;
        for (QWidget* w = window()->nextInFocusChain(); w != window(); w = w->nextInFocusChain())
            if (pane()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) &&
                w->isEnabled()) {
                const auto* button = qobject_cast<QAbstractButton*>(w);
                stops.push_back(std::string(w->metaObject()->className()) + " " +
                                w->objectName().toStdString() + " " + w->accessibleName().toStdString() +
                                " " + (button ? button->text().toStdString() : std::string()));
            }
        return stops;
    }

    // A key on the control with the keyboard, handled, and what the pane let go of deleted.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        settle();
    }
    // Whether the control has the keyboard and the ring shows round it.
    ::testing::AssertionResult keyboardOn(const QWidget* control) {
        QWidget* focus = QApplication::focusWidget();
        if (!control) return ::testing::AssertionFailure() << "no such control";
        if (focus != control) {
            const auto* button = qobject_cast<QAbstractButton*>(focus);
            return ::testing::AssertionFailure()
                   << "the keyboard is on "
                   << (focus ? std::string(focus->metaObject()->className()) + " " +
                                   focus->objectName().toStdString() + " " +
                                   (button ? button->text().toStdString() : std::string())
                             : std::string("nothing"));
        }
        const QWidget* ring = focusring::shownRing(window());
        if (!ring || !inWindow(ring).contains(inWindow(control)))
            return ::testing::AssertionFailure() << "no ring round it";
        return ::testing::AssertionSuccess();
    }

    // Whether the ring round the control with the keyboard shows whole in the strip: where it is
    // drawn lies inside the strip's visible area across, and, painted at the scale, both its
    // sides are there in its colour.
    ::testing::AssertionResult ringWholeIn(const QScrollArea* strip, qreal scale) {
        const QWidget* ring = focusring::shownRing(window());
        if (!ring) return ::testing::AssertionFailure() << "no ring";
        const QRect drawn = inWindow(ring);
        const QRect shown = inWindow(strip->viewport());
        if (drawn.left() < shown.left() || drawn.right() > shown.right())
            return ::testing::AssertionFailure()
                   << "the ring reaches " << drawn.left() << " to " << drawn.right() << ", the strip shows "
                   << shown.left() << " to " << shown.right();
        QImage image(window()->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        window()->render(&image);
        const QColor colour = focusring::colour(QApplication::focusWidget());
        // The middle of each side's line: 1 in from the ring's outer edge, halfway down.
        for (const int x : {drawn.left() + 1, drawn.right() - 1}) {
            const QPoint at(static_cast<int>((x + 0.5) * scale),
                            static_cast<int>((drawn.center().y() + 0.5) * scale));
            const QColor painted = image.pixelColor(at);
            const int off = std::abs(painted.red() - colour.red()) +
                            std::abs(painted.green() - colour.green()) +
                            std::abs(painted.blue() - colour.blue());
            if (off > 24)
                return ::testing::AssertionFailure()
                       << "at " << x << " the ring's side is " << painted.name().toStdString() << ", not "
                       << colour.name().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<LayoutsWindowController> layoutsWindow;
};

INSTANTIATE_TEST_SUITE_P(Scenes, ScenesPaneWithManyScenesTest, ::testing::Values(70, 1000));

TEST_P(ScenesPaneWithManyScenesTest, ThePaneStaysWholeInTheWindowAtItsDefaultSize) {
    openScenes(GetParam());
    ASSERT_EQ(window()->size(), QSize(998, 764));  // the default size
    QScrollArea* scroll = paneScroll();
    ASSERT_NE(scroll, nullptr);
    // Never wider than the room it has: nothing of it lies beyond the window's right edge.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_LE(inWindow(pane()).right(), window()->rect().right());
    const QRect clip = inWindow(scroll->viewport()) & window()->rect();
    for (const char* name : {"editScene", "deleteScene", "applyScene", "scenePreview"}) {
        SCOPED_TRACE(name);
        auto* part = named<QWidget>(name);
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isVisible());
        EXPECT_FALSE(part->size().isEmpty());
        EXPECT_TRUE(clip.contains(inWindow(part))) << inWindow(part).x() << "," << inWindow(part).y() << " "
                                                   << part->width() << "x" << part->height();
    }

    // The page dots show, within the row's width, and the selected scene's dot among them.
    auto* dots = named<PageDots>("sceneDots");
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_TRUE(clip.contains(inWindow(dots)));
    ASSERT_EQ(dots->current(), 0);
    ASSERT_NE(dots->dot(0), nullptr);
    EXPECT_TRUE(dots->dot(0)->isVisible());
    int shown = 0;
    for (int page = 0; page < dots->count(); ++page)
        if (QAbstractButton* dot = dots->dot(page)) {
            ++shown;
            EXPECT_TRUE(dots->rect().contains(dot->geometry())) << page;
            EXPECT_EQ(dot->size(), QSize(6, 6));
        }
    EXPECT_GT(shown, 1);
    EXPECT_LT(shown, GetParam());
}

TEST_P(ScenesPaneWithManyScenesTest, ASelectedSceneHasItsChipScrolledIntoView) {
    openScenes(GetParam());
    EXPECT_TRUE(selectedChipInView());

    // A dot: the same as a click on the scene's chip.
    auto* dots = named<PageDots>("sceneDots");
    ASSERT_NE(dots, nullptr);
    ASSERT_NE(dots->dot(40), nullptr);
    dots->dot(40)->click();
    EXPECT_EQ(pane()->selectedScene()->name, "Scene 41");
    EXPECT_TRUE(selectedChipInView());
    EXPECT_EQ(named<PageDots>("sceneDots")->current(), 40);

    // A chip at the end of the row, the row scrolled there first.
    auto* strip = named<QScrollArea>("sceneChips");
    strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
    SceneChip* last = strip->findChildren<SceneChip*>().back();
    EXPECT_EQ(last->text().toStdString(), "Scene " + std::to_string(GetParam()));
    last->click();
    EXPECT_EQ(pane()->selectedScene()->name, "Scene " + std::to_string(GetParam()));
    EXPECT_TRUE(selectedChipInView());

    // Back to the first chip, with the row at its start, then "+ New": the new scene, the last.
    strip = named<QScrollArea>("sceneChips");
    strip->horizontalScrollBar()->setValue(0);
    strip->findChildren<SceneChip*>().front()->click();
    EXPECT_TRUE(selectedChipInView());
    named<QAbstractButton>("newScene")->click();
    EXPECT_EQ(pane()->selectedScene()->name, "Scene " + std::to_string(GetParam() + 1));
    EXPECT_TRUE(selectedChipInView());

    // A scene stamped from a preset for customising is selected and opened: its chip shows.
    strip = named<QScrollArea>("sceneChips");
    strip->horizontalScrollBar()->setValue(0);
    strip->findChildren<SceneChip*>().front()->click();
    ASSERT_EQ(pane()->selectedScene()->name, "Scene 1");
    named<PresetGalleryView>("presetGallery")->pick(PresetCatalog::all()[1], true);
    auto* sheet = window()->findChild<Sheet*>(QStringLiteral("gapSheet"));
    ASSERT_NE(sheet, nullptr);
    sheet->findChildren<QComboBox*>(QStringLiteral("gapChoice")).front()->setCurrentIndex(1);
    sheet->findChild<QPushButton*>(QStringLiteral("continueButton"))->click();
    QApplication::processEvents();
    const SceneRecord stamped = controller->scenes().allScenes().back();
    EXPECT_EQ(pane()->selectedScene()->id, stamped.id);
    EXPECT_NE(pane()->studio(), nullptr);
    EXPECT_TRUE(selectedChipInView());
}

// A selection only moves the accent, the dot and the row's scroll: the chips stay the ones made
// for the desk's scenes, where they are, and Tab walks the pane as it did. When the scenes change
// (renamed, added, deleted) the row is made anew with the names as stored.
TEST_P(ScenesPaneWithManyScenesTest, ASelectionKeepsTheChipsAndAChangeOfTheScenesMakesThemAnew) {
    openScenes(GetParam());
    const std::vector<std::string> walked = tabStops();
    const auto made = chips();
    ASSERT_EQ(made.size(), static_cast<std::size_t>(GetParam()));
    auto keptWithSelected = [&](int index) -> ::testing::AssertionResult {
        const auto now = chips();
        if (now.size() != made.size()) return ::testing::AssertionFailure() << now.size() << " chips";
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (!made[i] || made[i] != now[i])
                return ::testing::AssertionFailure() << "chip " << i << " made anew";
            if (made[i]->isSelected() != (static_cast<int>(i) == index))
                return ::testing::AssertionFailure()
                       << "chip " << i << " selected: " << made[i]->isSelected();
        }
        return ::testing::AssertionSuccess();
    };

    // Left in place: no chip is hidden and shown again, or moved to another parent.
    struct Watch final : QObject {
        int events = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            const auto type = event->type();
            if (type == QEvent::Hide || type == QEvent::Show || type == QEvent::ParentChange) ++events;
            return false;
        }
    } watch;
    for (SceneChip* chip : {made.front().data(), made[5].data(), made.back().data()})
        chip->installEventFilter(&watch);

    made[5]->click();
    settle();
    EXPECT_EQ(pane()->selectedScene()->name, "Scene 6");
    EXPECT_TRUE(keptWithSelected(5));
    EXPECT_EQ(named<PageDots>("sceneDots")->current(), 5);
    EXPECT_TRUE(selectedChipInView());
    named<PageDots>("sceneDots")->dot(3)->click();
    settle();
    EXPECT_EQ(pane()->selectedScene()->name, "Scene 4");
    EXPECT_TRUE(keptWithSelected(3));
    EXPECT_EQ(named<PageDots>("sceneDots")->current(), 3);
    made[0]->click();
    settle();
    EXPECT_TRUE(keptWithSelected(0));
    EXPECT_EQ(watch.events, 0);
    for (SceneChip* chip : {made.front().data(), made[5].data(), made.back().data()})
        chip->removeEventFilter(&watch);
    const std::vector<std::string> walkedNow = tabStops();
    const auto differ = std::mismatch(walked.begin(), walked.end(), walkedNow.begin(), walkedNow.end());
    EXPECT_TRUE(differ.first == walked.end() && differ.second == walkedNow.end())
        << "Tab stop " << (differ.first - walked.begin()) << " was "
        << (differ.first == walked.end() ? "none" : *differ.first) << ", is "
        << (differ.second == walkedNow.end() ? "none" : *differ.second);

    struct Change {
        const char* what;
        std::function<void()> make;
        std::string firstName;
        std::size_t count;
        std::string selected;
    };
    const auto n = static_cast<std::size_t>(GetParam());
    const Change changes[] = {
        {"renamed in another window",
         [&] { editor().renameScene(controller->scenes().allScenes().front().id, "Morning"); }, "Morning", n,
         "Morning"},
        {"added", [&] { named<QAbstractButton>("newScene")->click(); }, "Morning", n + 1,
         "Scene " + std::to_string(n + 1)},
        {"deleted",
         [&] {
             named<QAbstractButton>("deleteScene")->click();
             pane()
                 ->deleteConfirmation()
                 ->findChild<QPushButton*>(QStringLiteral("destructiveButton"))
                 ->click();
         },
         "Morning", n, "Morning"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = chips();
        change.make();
        settle();
        const auto after = chips();
        ASSERT_EQ(after.size(), change.count);
        EXPECT_TRUE(
            std::all_of(before.begin(), before.end(), [](const auto& chip) { return chip.isNull(); }));
        EXPECT_EQ(after.front()->text().toStdString(), change.firstName);
        EXPECT_EQ(after.front()->accessibleName().toStdString(), change.firstName);
        EXPECT_EQ(after.back()->text().toStdString(),
                  "Scene " + std::to_string(change.count == n ? n : n + 1));
        EXPECT_EQ(pane()->selectedScene()->name, change.selected);
        EXPECT_TRUE(selectedChipInView());
    }
}

// Space on "Edit" opens Scene Studio and leaves the keyboard on the header's button, now "Done";
// Space there closes it and leaves the keyboard on "Edit": a second Space acts on the button the
// user chose, never on a chip, a preset card or the Tab order's start.
TEST_P(ScenesPaneWithManyScenesTest, SpaceOnEditAndDoneLeavesTheKeyboardOnTheButton) {
    openScenes(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    named<QWidget>("editScene")->setFocus(Qt::TabFocusReason);
    for (const char* title : {"Done", "Edit", "Done", "Edit"}) {
        SCOPED_TRACE(title);
        press(Qt::Key_Space);
        EXPECT_EQ(pane()->studio() != nullptr, std::string(title) == "Done");
        auto* edit = named<QPushButton>("editScene");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), title);
        EXPECT_TRUE(keyboardOn(edit));
        EXPECT_EQ(window()->findChild<Sheet*>(QStringLiteral("previewSheet")), nullptr);
    }
    EXPECT_EQ(pane()->selectedScene()->name, "Scene 1");
}

// The chips are one Tab stop and the dots another, as a tab bar is: the selected chip and the
// current dot. Tab from the selected chip reaches Apply in four presses however many scenes the
// desk has, and Shift+Tab comes back the same way; the arrows select the chip beside it, which
// becomes the row's stop.
TEST_P(ScenesPaneWithManyScenesTest, TheChipsAndTheDotsAreOneTabStopEach) {
    openScenes(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    const int middle = GetParam() / 2;
    chips().at(static_cast<std::size_t>(middle))->click();
    settle();
    ASSERT_EQ(pane()->selectedScene()->name, "Scene " + std::to_string(middle + 1));
    EXPECT_LT(tabStops().size(), 30u);

    // From the header's button to the row: the preset cards, then the selected chip.
    named<QWidget>("editScene")->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 20 && !qobject_cast<SceneChip*>(QApplication::focusWidget()); ++presses)
        press(Qt::Key_Tab);
    EXPECT_TRUE(keyboardOn(selectedChip()));

    // Tab from the route's first control to its last, one control a press, and Shift+Tab back.
    const auto walk = [this](const std::vector<QWidget*>& route) {
        for (std::size_t i = 1; i < route.size(); ++i) {
            press(Qt::Key_Tab);
            EXPECT_TRUE(keyboardOn(route[i])) << "Tab " << i;
        }
        for (std::size_t i = route.size() - 1; i-- > 0;) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(keyboardOn(route[i])) << "Shift+Tab to " << i;
        }
    };
    auto* dots = named<PageDots>("sceneDots");
    ASSERT_TRUE(dots->isVisible());
    walk({selectedChip(), named<QWidget>("newScene"), dots->dot(middle), named<QWidget>("deleteScene"),
          named<QWidget>("applyScene")});

    // The arrows select the chip beside the selected one; Tab and Shift+Tab then find that one.
    press(Qt::Key_Right);
    EXPECT_EQ(pane()->selectedScene()->name, "Scene " + std::to_string(middle + 2));
    EXPECT_TRUE(keyboardOn(selectedChip()));
    EXPECT_TRUE(selectedChipInView());
    press(Qt::Key_Tab);
    EXPECT_TRUE(keyboardOn(named<QWidget>("newScene")));
    press(Qt::Key_Tab);
    EXPECT_TRUE(keyboardOn(named<PageDots>("sceneDots")->dot(middle + 1)));
    press(Qt::Key_Left);
    EXPECT_EQ(pane()->selectedScene()->name, "Scene " + std::to_string(middle + 1));
    EXPECT_TRUE(keyboardOn(named<PageDots>("sceneDots")->dot(middle)));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(keyboardOn(selectedChip()));

    // Scene Studio open, and the chips made anew under it (a scene renamed in another window):
    // its "Add app" button comes after the dots.
    named<QAbstractButton>("editScene")->click();
    settle();
    editor().renameScene(controller->scenes().allScenes().front().id, "Morning");
    settle();
    ASSERT_NE(pane()->studio(), nullptr);
    ASSERT_EQ(chips().front()->text().toStdString(), "Morning");
    selectedChip()->setFocus(Qt::TabFocusReason);
    walk({selectedChip(), named<QWidget>("newScene"), named<PageDots>("sceneDots")->dot(middle),
          named<QWidget>("addApp"), named<QWidget>("deleteScene"), named<QWidget>("applyScene")});
}

// The control with the keyboard shows its ring whole in either strip, also at the strip's ends:
// the first and the last preset card, the first scene's chip and "+ New", at 1x and 2x, in
// either appearance.
TEST_P(ScenesPaneWithManyScenesTest, TheRingShowsWholeAtEitherEndOfEachStrip) {
    openScenes(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    AppearanceScope appearance;
    struct End {
        const char* strip;
        std::function<QWidget*()> control;
        const char* what;
    };
    const End ends[] = {
        {"presetStrip", [this] { return named<PresetGalleryView>("presetGallery")->cards().front(); },
         "first card"},
        {"presetStrip", [this] { return named<PresetGalleryView>("presetGallery")->cards().back(); },
         "last card"},
        {"sceneChips", [this] { return static_cast<QWidget*>(chips().front()); }, "first chip"},
        {"sceneChips", [this] { return named<QWidget>("newScene"); }, "+ New"},
    };
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        appearance.set(look);
        for (const End& end : ends) {
            QWidget* control = end.control();
            ASSERT_NE(control, nullptr) << end.what;
            control->setFocus(Qt::TabFocusReason);
            settle();
            ASSERT_TRUE(keyboardOn(control)) << end.what;
            for (const qreal scale : {1.0, 2.0})
                EXPECT_TRUE(ringWholeIn(named<QScrollArea>(end.strip), scale))
                    << end.what << (look == Appearance::dark ? ", dark" : ", light") << ", at " << scale
                    << "x";
        }
    }
}

// The keyboard's way through the chip row ends on "+ New", at the row's end: once it leaves the
// row, the row shows the selected scene's chip again, and going back to "+ New" shows that.
TEST_P(ScenesPaneWithManyScenesTest, TheSelectedChipComesBackIntoViewOnceTheKeyboardLeavesTheRow) {
    openScenes(GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    for (const int selected : {0, GetParam() / 2}) {
        SCOPED_TRACE(selected);
        chips().at(static_cast<std::size_t>(selected))->click();
        settle();
        selectedChip()->setFocus(Qt::TabFocusReason);
        settle();
        EXPECT_TRUE(selectedChipInView());
        press(Qt::Key_Tab);
        ASSERT_TRUE(keyboardOn(named<QWidget>("newScene")));
        EXPECT_FALSE(selectedChipInView()) << "the row at its end";
        press(Qt::Key_Tab);
        ASSERT_TRUE(keyboardOn(named<PageDots>("sceneDots")->dot(selected)));
        EXPECT_TRUE(selectedChipInView());
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(keyboardOn(named<QWidget>("newScene")));
        EXPECT_TRUE(ringWholeIn(named<QScrollArea>("sceneChips"), 1));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(keyboardOn(selectedChip()));
        EXPECT_TRUE(selectedChipInView());
    }
}

}  // namespace
}  // namespace ordalux
