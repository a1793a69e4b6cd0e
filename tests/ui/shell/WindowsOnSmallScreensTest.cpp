#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/editing/Editor.h"
#include "app/onboarding/OnboardingFlow.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/WindowFrames.h"
#include "ui/layouts/LayoutsView.h"
#include "ui/layouts/LayoutsWindowFixture.h"
#include "ui/layouts/PresetGalleryView.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/settings/AddTriggerSheet.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux {
namespace {

// The program's windows on the test binary's screens that are short in the program's own units
// (tests/ui/UiTestMain.cpp): "Short", 960 x 512 (1920 x 1080 at 200 % under a tray), and
// "Small", 683 x 400 (a 1024 x 600 netbook at 150 %). A window opens on the display under the
// pointer, so the pointer goes there first.
QScreen* screenNamed(const std::string& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name().toStdString() == name) return screen;
    return nullptr;
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           "," + std::to_string(r.y());
}

// Where a widget lies in its top-level window.
QRect placeInWindow(const QWidget* widget) {
    return {widget->mapTo(widget->window(), QPoint()), widget->size()};
}

// The controls of a window that no scrolling brings fully into view: each is scrolled to by every
// scroll area around it, the innermost first, and must then lie inside every view around it and
// inside the window.
std::vector<std::string> unreachable(QWidget& window) {
    std::vector<std::string> missed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window)) continue;
        // A page that takes keys itself is what scrolls, not a control on it.
        if (auto* area = qobject_cast<QScrollArea*>(
                control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == control)
            continue;
        for (QWidget* w = control->parentWidget(); w && w != &window; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w);
                area && area->widget() && area->widget()->isAncestorOf(control))
                area->ensureWidgetVisible(control, 0, 0);
        QRect shown = window.rect();
        for (QWidget* w = control->parentWidget(); w && w != &window; w = w->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
                area && area->viewport() == w)
                shown &= placeInWindow(w);
        // What the control draws: a row-wide button's label, say.
        QRect drawn = placeInWindow(control);
        if (const auto* source = dynamic_cast<const focusring::Source*>(control))
            if (const auto outline = source->focusOutline())
                drawn &= outline->rect.toAlignedRect().translated(drawn.topLeft());
        if (!shown.contains(drawn)) {
            const QString name =
                control->accessibleName().isEmpty() ? control->objectName() : control->accessibleName();
            missed.push_back(std::string(control->metaObject()->className()) + " " + name.toStdString() +
                             " " + describe(drawn) + " in " + describe(shown));
        }
    }
    return missed;
}

// A window, its frame included, inside the work area of the screen, and no larger least size.
void expectInside(const QWidget& window, const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.objectName().toStdString() << " " << describe(window.frameGeometry());
    EXPECT_LE(window.minimumWidth(), area.width());
    EXPECT_LE(window.minimumHeight(), area.height());
}

class SmallScreensTest : public layoutstest::LayoutsWindowTest,
                         public ::testing::WithParamInterface<const char*> {
  public:
    SmallScreensTest() : pointerWas_(QCursor::pos()) {
        Motion::setInstant(true);
        screen = screenNamed(GetParam());
        if (screen) QCursor::setPos(screen->geometry().center());
    }
    ~SmallScreensTest() override {
        QCursor::setPos(pointerWas_);
        Motion::setInstant(false);
    }
    void settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QScreen* screen = nullptr;

  private:
    QPoint pointerWas_;
};

// The welcome window of a first run, shown.
std::unique_ptr<QtOnboardingWindowController> shownWelcome(MainLoop& loop, Prefs& prefs) {
    auto onboarding = std::make_unique<QtOnboardingWindowController>(
        QtOnboardingWindowController::Services{.loop = loop,
                                               .prefs = prefs,
                                               .analytics = nullptr,
                                               .hasAccessibility = [] { return true; },
                                               .grantAccessibility = {},
                                               .reduceMotion = [] { return false; }});
    onboarding->showIfNeeded();
    return onboarding;
}

INSTANTIATE_TEST_SUITE_P(ShortAndSmall, SmallScreensTest, ::testing::Values("Short", "Small"));

TEST_P(SmallScreensTest, SettingsFitsTheWorkAreaAndEveryControlOfEverySectionIsReachable) {
    ASSERT_NE(screen, nullptr);
    auto& settings = open();
    settings.show(std::optional<std::string>());
    QWidget* shown = settings.window();
    settle();
    expectInside(*shown, *screen);
    for (const auto& section : allSettingsSections()) {
        SCOPED_TRACE(section.rawValue);
        editor().setSelectedSection(*settingsSectionFromRaw(section.rawValue));
        settle();
        EXPECT_EQ(unreachable(*shown), std::vector<std::string>());
    }
}

TEST_P(SmallScreensTest, LayoutsFitsTheWorkAreaWithItsFooterAndSidebarAndEveryPaneReachable) {
    ASSERT_NE(screen, nullptr);
    openLayouts();
    QWidget* shown = layoutsWindow->window();
    settle();
    expectInside(*shown, *screen);
    // The footer's switch and the sidebar's "Settings" are seen without scrolling.
    for (QWidget* control : {static_cast<QWidget*>(layoutsWindow->view()->dockSwitch()),
                             static_cast<QWidget*>(layoutsWindow->view()->settingsButton())})
        EXPECT_TRUE(shown->rect().contains(placeInWindow(control)))
            << control->accessibleName().toStdString();
    for (int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        pickSection(row);
        settle();
        EXPECT_EQ(unreachable(*shown), std::vector<std::string>());
    }
    // The Scenes page with a scene selected, then with its editor open.
    pickSection(1);
    named<QAbstractButton>("newScene")->click();
    settle();
    EXPECT_EQ(unreachable(*shown), std::vector<std::string>());
    named<QAbstractButton>("editScene")->click();
    settle();
    EXPECT_EQ(unreachable(*shown), std::vector<std::string>());
}

TEST_P(SmallScreensTest, TheWelcomeWindowFitsTheWorkAreaAndItsButtonsAreReachable) {
    ASSERT_NE(screen, nullptr);
    launch();
    auto onboarding = shownWelcome(loop, prefs);
    ASSERT_NE(onboarding->window(), nullptr);
    loop.advance(SplashTiming::length);
    settle();
    OnboardingWindow* shown = onboarding->window();
    expectInside(*shown, *screen);
    EXPECT_EQ(unreachable(*shown), std::vector<std::string>());
    // Never sideways: both screens have room for the scroll bar beside the page.
    const auto* scroll = shown->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_P(SmallScreensTest, TheSheetsFitTheWorkAreaWithTheirButtonsInView) {
    ASSERT_NE(screen, nullptr);
    // The preset preview, the tallest: over the Layouts window.
    openLayouts();
    layoutsWindow->show(std::optional<std::string>("scenes"));
    settle();
    auto* gallery = named<PresetGalleryView>("presetGallery");
    ASSERT_NE(gallery, nullptr);
    QTest::mouseClick(gallery->cards().back(), Qt::LeftButton);
    settle();
    auto* preview = layoutsWindow->window()->findChild<Sheet*>(QStringLiteral("previewSheet"));
    ASSERT_NE(preview, nullptr);
    // A scene, so that a trigger can be added; the new trigger over the Settings window.
    named<QAbstractButton>("newScene")->click();
    settle();
    auto& settings = open();
    editor().setSelectedSection(SettingsSection::automation);
    settings.show(std::optional<std::string>());
    settle();
    auto* automation = dynamic_cast<AutomationPane*>(settings.view()->pane());
    ASSERT_NE(automation, nullptr);
    QTest::mouseClick(automation->addButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(automation->openSheet(), nullptr);

    for (Sheet* sheet : {preview, static_cast<Sheet*>(automation->openSheet())}) {
        SCOPED_TRACE(sheet->objectName().toStdString());
        ASSERT_TRUE(sheet->isVisible());
        expectInside(*sheet, *screen);
        EXPECT_EQ(unreachable(*sheet), std::vector<std::string>());
        // The buttons need no scrolling, and nothing scrolls sideways.
        for (auto* button : sheet->findChildren<QPushButton*>())
            if (button->isVisibleTo(sheet)) {
                EXPECT_TRUE(sheet->rect().contains(placeInWindow(button)));
            }
        for (auto* area : sheet->findChildren<QScrollArea*>())
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    }
}

// A frame kept from a larger screen, restored onto a small one, is shrunk into its work area; a
// window moved onto a small screen may be made as small as its work area.
TEST_P(SmallScreensTest, AFrameKeptFromALargerScreenComesBackInsideTheSmallOne) {
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    defaults.set(WindowFrames::key("layouts"), std::to_string(area.x() + 40) + " 120 1400 900");
    openLayouts();
    settle();
    expectInside(*layoutsWindow->window(), *screen);
    EXPECT_EQ(unreachable(*layoutsWindow->window()), std::vector<std::string>());

    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    auto& settings = open();
    settings.show(std::optional<std::string>());
    QWidget* moved = settings.window();
    settle();
    EXPECT_EQ(moved->minimumSize(), QSize(800, 540));
    moved->move(area.topLeft());
    settle();
    EXPECT_LE(moved->minimumHeight(), area.height());
    EXPECT_LE(moved->minimumWidth(), area.width());
}

// The welcome window opens in the middle of the work area of the display under the pointer, at
// the size it takes there: on a screen with room for it and on the short ones.
class EveryScreenTest : public SmallScreensTest {};

INSTANTIATE_TEST_SUITE_P(EveryScreen, EveryScreenTest, ::testing::Values("Offscreen", "Short", "Small"));

TEST_P(EveryScreenTest, TheWelcomeWindowOpensCentredOnTheWorkAreaUnderThePointer) {
    ASSERT_NE(screen, nullptr);
    launch();
    auto onboarding = shownWelcome(loop, prefs);
    ASSERT_NE(onboarding->window(), nullptr);
    settle();
    const OnboardingWindow& shown = *onboarding->window();
    expectInside(shown, *screen);
    const QRect frame = shown.frameGeometry();
    const QRect area = screen->availableGeometry();
    // Halves of an odd length round down.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << describe(frame);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << describe(frame);
}

// Frames kept at or past a screen's edge. The screens lie side by side: "Offscreen" 1600 x 1000
// at 0,0, then "Short" 960 x 512 and "Small" 683 x 400 to its right; the offscreen platform
// frames a window with 2 px on every side.
class KeptFramesTest : public layoutstest::LayoutsWindowTest {
  public:
    KeptFramesTest() : pointerWas_(QCursor::pos()) {
        Motion::setInstant(true);
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    }
    ~KeptFramesTest() override {
        QCursor::setPos(pointerWas_);
        Motion::setInstant(false);
    }
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The Settings window of a new run, shown, with `kept` as the frame kept from the last one.
    QWidget& reopenSettingsAt(const QRect& kept) {
        // The last run's window keeps its own frame as it goes.
        window.reset();
        defaults.set(WindowFrames::key("settings"),
                     std::to_string(kept.x()) + " " + std::to_string(kept.y()) + " " +
                         std::to_string(kept.width()) + " " + std::to_string(kept.height()));
        auto& settings = open();
        settings.show(std::optional<std::string>());
        settle();
        return *settings.window();
    }

  private:
    QPoint pointerWas_;
};

// A kept frame comes back wholly inside the work area of the screen it overlaps most, moved no
// further than that, at its kept size where that fits; one wholly inside stays where it was.
TEST_F(KeptFramesTest, AFrameKeptAtAScreensEdgeComesBackWhollyInsideTheScreenItOverlapsMost) {
    struct Case {
        const char* what;
        QRect kept;
        const char* screen;
        QRect expected;
    };
    for (const Case& c : {
             Case{"20 px on at the left", QRect(-880, 200, 900, 620), "Offscreen", QRect(2, 200, 900, 620)},
             Case{"20 px on at the top", QRect(300, -600, 900, 620), "Offscreen", QRect(300, 2, 900, 620)},
             Case{"20 px on at the bottom", QRect(300, 980, 900, 620), "Offscreen",
                  QRect(300, 378, 900, 620)},
             // Below the short screen: past the bottom too.
             Case{"20 px on at the right", QRect(1580, 520, 900, 620), "Offscreen",
                  QRect(698, 378, 900, 620)},
             // A screen on the left unplugged, 100 px of the window left on the one that remains.
             Case{"100 px on at the left", QRect(-800, 300, 900, 620), "Offscreen", QRect(2, 300, 900, 620)},
             // On the rightmost screen, too small for its size: its least size gives way.
             Case{"20 px on at the right of a small screen", QRect(3223, 100, 900, 620), "Small",
                  QRect(2562, 2, 679, 396)},
             Case{"across two screens, most on the larger", QRect(1200, 100, 900, 620), "Offscreen",
                  QRect(698, 100, 900, 620)},
             Case{"across two screens, most on the short one", QRect(1500, 50, 900, 540), "Short",
                  QRect(1602, 2, 900, 508)},
             Case{"wholly inside", QRect(120, 90, 950, 700), "Offscreen", QRect(120, 90, 950, 700)},
             Case{"wholly inside, at the edges", QRect(2, 2, 1596, 996), "Offscreen", QRect(2, 2, 1596, 996)},
         }) {
        SCOPED_TRACE(c.what);
        const QScreen* screen = screenNamed(c.screen);
        ASSERT_NE(screen, nullptr);
        QWidget& shown = reopenSettingsAt(c.kept);
        EXPECT_EQ(describe(shown.geometry()), describe(c.expected));
        expectInside(shown, *screen);
        // And where it was when it is shown again.
        shown.hide();
        shown.show();
        settle();
        EXPECT_EQ(describe(shown.geometry()), describe(c.expected));
    }
}

// Met in use: the screen Layouts was on is unplugged and the window manager leaves 100 px of the
// window on another one; the window is closed and opened again. It is inside as it is shown,
// before the window manager maps it: what Qt has of its place while it is being framed again
// would not do to fit it by.
TEST_F(KeptFramesTest, AWindowLeftMostlyOffTheScreensComesBackInsideWhenOpenedAgain) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    openLayouts();
    settle();
    QWidget& layouts = *layoutsWindow->window();
    layouts.setGeometry(QRect(area.left() - 898, 150, 998, 764));
    settle();
    layoutsWindow->orderOut();
    layoutsWindow->show(std::optional<std::string>());
    EXPECT_EQ(describe(layouts.geometry()), describe(QRect(area.left() + 2, 150, 998, 764)));
    settle();
    EXPECT_EQ(describe(layouts.geometry()), describe(QRect(area.left() + 2, 150, 998, 764)));

    // Past the bottom of the screen, the same.
    layouts.setGeometry(QRect(300, area.bottom() - 100, 998, 764));
    settle();
    layoutsWindow->orderOut();
    layoutsWindow->show(std::optional<std::string>());
    EXPECT_EQ(describe(layouts.geometry()), describe(QRect(300, area.bottom() - 1 - 764, 998, 764)));
    settle();
    EXPECT_EQ(describe(layouts.geometry()), describe(QRect(300, area.bottom() - 1 - 764, 998, 764)));
}

// The same windows on the primary screen, which has room for them.
class RoomyScreenTest : public layoutstest::LayoutsWindowTest {
  public:
    RoomyScreenTest() { Motion::setInstant(true); }
    ~RoomyScreenTest() override { Motion::setInstant(false); }
};

// Whether a window's own content scrolls (the scroll areas of its panes aside).
bool windowScrolls(const QWidget& window, const QWidget* content) {
    for (const auto* area : window.findChildren<QScrollArea*>())
        if (area->widget() == content)
            return area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
    return false;
}

// With room nothing changes: the sizes the windows are designed for, their least sizes, and
// nothing scrolls that did not before.
TEST_F(RoomyScreenTest, TheWindowsKeepTheirSizesAndLeastSizesAndDoNotScroll) {
    openLayouts();
    QApplication::processEvents();
    QWidget* layouts = layoutsWindow->window();
    EXPECT_EQ(layouts->size(), QSize(998, 764));
    EXPECT_EQ(layouts->minimumSize(), QSize(900, 640));
    EXPECT_FALSE(windowScrolls(*layouts, layoutsWindow->view()));

    auto& settings = open();
    settings.show(std::optional<std::string>());
    QApplication::processEvents();
    EXPECT_EQ(settings.window()->size(), QSize(900, 620));
    EXPECT_EQ(settings.window()->minimumSize(), QSize(800, 540));
    EXPECT_FALSE(windowScrolls(*settings.window(), settings.view()));

    auto onboarding = shownWelcome(loop, prefs);
    ASSERT_NE(onboarding->window(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(onboarding->window()->size(), QSize(600, 470));
    EXPECT_EQ(onboarding->window()->minimumSize(), onboarding->window()->maximumSize());
    EXPECT_FALSE(windowScrolls(*onboarding->window(), onboarding->window()->view()));

    layoutsWindow->show(std::optional<std::string>("scenes"));
    QApplication::processEvents();
    QTest::mouseClick(named<PresetGalleryView>("presetGallery")->cards().back(), Qt::LeftButton);
    QApplication::processEvents();
    auto* preview = layouts->findChild<Sheet*>(QStringLiteral("previewSheet"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 380);
    for (const auto* area : preview->findChildren<QScrollArea*>())
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace ordalux
