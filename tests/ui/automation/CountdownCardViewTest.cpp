#include "ui/automation/CountdownCardView.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/automation/TriggerCountdownController.h"
#include "core/async/ManualMainLoop.h"
#include "platform/qt/QtOverlayHost.h"
#include "platform/sim/SimWorld.h"
#include "ui/kit/Brand.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {
namespace {

// The card on Qt windows, driven by the countdown controller on the virtual clock.
class CountdownCardTest : public ::testing::Test {
  protected:
    CountdownCardTest() : world(loop), overlays(hostOptions()) { world.display(Rect::make(0, 0, 1512, 982)); }
    ~CountdownCardTest() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QtOverlayHost::Options hostOptions() {
        QtOverlayHost::Options options;
        options.makeView =
            countdownCardViews(CountdownCardView::Options{.animate = false, .reduceMotion = {}});
        options.screens = [] { return DesktopSpace({{QRect(0, 0, 1512, 982), 1}}); };
        return options;
    }
    OverlayID show(TriggerAnnouncement announcement, int seconds) {
        controller->show(
            std::move(announcement), seconds,
            [this] {
                ran.push_back({"proceed", loop.now()});
            },
            [this] {
                ran.push_back({"cancel", loop.now()});
            });
        return *controller->window();
    }
    OverlayID showTimeTrigger(int seconds) {
        return show(TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, "Focus"), seconds);
    }
    CountdownCardView* card(OverlayID id) { return dynamic_cast<CountdownCardView*>(overlays.view(id)); }

    ManualMainLoop loop;
    SimWorld world;
    QtOverlayHost overlays;
    std::shared_ptr<TriggerCountdownController> controller =
        TriggerCountdownController::make(overlays, world, loop);
    std::vector<std::pair<std::string, Duration>> ran;
};

TEST_F(CountdownCardTest, CountsDownLeavesAndProceeds) {
    const OverlayID id = showTimeTrigger(3);
    CountdownCardView* view = card(id);
    ASSERT_NE(view, nullptr);
    QWidget* window = overlays.window(id);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    // Top centre of the primary screen: the frame 8 below the top of its visible area (25 high
    // menu bar), the card 16 further down. The window is the card alone, cut to its rounded
    // outline: a compositor that shadows every window shadows only the card.
    EXPECT_EQ(overlays.fittingSize(id, Rect::make(0, 0, 1512, 957)).width, CountdownCardView::cardWidth + 48);
    EXPECT_EQ(window->width(), CountdownCardView::cardWidth);
    EXPECT_EQ(window->geometry().left(), 756 - 178);
    EXPECT_EQ(window->geometry().top(), 25 + 8 + 16);
    QCoreApplication::processEvents();
    const QRegion shape = window->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_TRUE(shape.contains(QPoint(window->width() / 2, window->height() / 2)));

    const auto& announcement = controller->model()->announcement();
    EXPECT_EQ(view->titleLabel()->text().toStdString(), announcement.title);
    EXPECT_EQ(view->detailLabel()->text().toStdString(), announcement.detail);
    EXPECT_EQ(view->symbol()->symbolName(), "clock.fill");
    EXPECT_EQ(view->cancelButton()->text(), "Cancel");
    EXPECT_TRUE(view->isCardVisible());
    EXPECT_EQ(view->cardOpacity(), 1.0);

    std::vector<std::pair<int, double>> ring;
    for (int i = 0; i < 3; ++i) {
        ring.emplace_back(view->ring()->shownSeconds(), view->ring()->fraction());
        loop.advanceSeconds(1);
    }
    ring.emplace_back(view->ring()->shownSeconds(), view->ring()->fraction());
    EXPECT_EQ(ring, (std::vector<std::pair<int, double>>{{3, 1.0}, {2, 2.0 / 3}, {1, 1.0 / 3}, {0, 0.0}}));
    EXPECT_EQ(view->ring()->accessibleName(), "0 seconds remaining");

    // Leaving: faded out at once, ordered out a quarter second later, then the action.
    EXPECT_FALSE(view->isCardVisible());
    EXPECT_EQ(view->cardOpacity(), 0.0);
    EXPECT_EQ(view->cardLift(), 8);
    EXPECT_EQ(window->geometry().top(), 25 + 8 + 16 - 8) << "slid up as it leaves";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ran.empty());
    loop.advanceSeconds(0.25);
    EXPECT_EQ(overlays.window(id), nullptr);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"proceed", seconds(3.25)}}));
}

// Without a compositor the margin around the card (room for its slide) and its rounded corners
// would show black: the window is the card alone, shaped to its outline.
TEST_F(CountdownCardTest, WithoutACompositorTheWindowIsTheRoundedCardAlone) {
    WindowShape::setCompositingSource([] { return false; });
    const OverlayID id = showTimeTrigger(3);
    QWidget* window = overlays.window(id);
    CountdownCardView* view = card(id);
    ASSERT_TRUE(window && view);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), CountdownCardView::cardWidth) << "no margin";
    const QRegion shape = window->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(window->width() - 1, window->height() - 1)));
    EXPECT_TRUE(shape.contains(QPoint(window->width() / 2, window->height() / 2)));
    EXPECT_TRUE(shape.contains(QPoint(window->width() / 2, 0)));
    // Placed as with a compositor: centred, 24 below the visible area's top.
    EXPECT_EQ(window->geometry().left() + window->width() / 2, 756);
    EXPECT_EQ(window->geometry().top(), 25 + 8 + 16);
    WindowShape::setCompositingSource(nullptr);
}

TEST_F(CountdownCardTest, CancelAndEscapeRunTheCancelActionAfterTheExit) {
    for (const std::string route : {"button", "escape"}) {
        SCOPED_TRACE(route);
        ran.clear();
        const Duration start = loop.now();
        const OverlayID id = showTimeTrigger(5);
        loop.advanceSeconds(1);
        CountdownCardView* view = card(id);
        if (route == "button")
            QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(view->isCardVisible());
        EXPECT_EQ(view->ring()->shownSeconds(), 4);
        loop.advanceSeconds(10);
        EXPECT_EQ(overlays.window(id), nullptr);
        EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"cancel", start + seconds(1.25)}}));
    }
}

TEST_F(CountdownCardTest, AReplacedCardLeavesWhileTheNewOneCountsAndAMeetingShowsTheCamera) {
    const OverlayID first = showTimeTrigger(5);
    loop.advanceSeconds(2);
    const OverlayID second = show(TriggerAnnouncement::reverting("Design review", true, "Meetings"), 3);
    EXPECT_FALSE(card(first)->isCardVisible());
    EXPECT_TRUE(card(second)->isCardVisible());
    EXPECT_EQ(card(second)->symbol()->symbolName(), "video.fill");
    EXPECT_EQ(card(second)->ring()->shownSeconds(), 3);
    loop.advanceSeconds(0.25);
    EXPECT_EQ(overlays.window(first), nullptr);
    ASSERT_NE(overlays.window(second), nullptr);
    EXPECT_TRUE(overlays.window(second)->isVisible());
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"cancel", seconds(2.25)}}));
    loop.advanceSeconds(0.75);
    EXPECT_EQ(card(second)->ring()->shownSeconds(), 2);
}

// A desk of mixed scales: the primary screen, 2880 × 1800 pixels at 200 % under a 60-pixel panel,
// right of a 1920 × 1080 screen at 100 % in the root's corner. Until it is placed, Qt has the new
// window on a screen of its own choosing; the card is measured and placed in the primary's units
// all the same: centred on its work area, the frame 8 of its units (16 pixels) below the top.
TEST(CountdownCardOnMixedScales, IsCentredOnThePrimarysWorkAreaInItsUnits) {
    ManualMainLoop loop;
    SimWorld world(loop);
    world.display(Rect::make(0, 0, 2880, 1800)).visible(Rect::make(0, 60, 2880, 1740));
    world.display(Rect::make(-1920, 0, 1920, 1080));
    QtOverlayHost overlays(
        {.screens =
             [] {
                 return DesktopSpace({{QRect(1920, 0, 1440, 900), 2}, {QRect(0, 0, 1920, 1080), 1}});
             },
         .makeView = countdownCardViews(CountdownCardView::Options{.animate = false, .reduceMotion = {}})});
    auto controller = TriggerCountdownController::make(overlays, world, loop);
    controller->show(
        TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, "Focus"), 3, [] {}, [] {});
    const OverlayID id = *controller->window();
    auto* view = dynamic_cast<CountdownCardView*>(overlays.view(id));
    QWidget* window = overlays.window(id);
    ASSERT_TRUE(view && window);

    const QSize frame = view->frameSize();
    EXPECT_EQ(overlays.fittingSize(id, Rect::make(0, 0, 2880, 1740)),
              (Size{2.0 * frame.width(), 2.0 * frame.height()}));
    // In Qt's units the work area begins at (1920, 30) and is 1440 wide; the card lies 16 below
    // the top of its frame.
    EXPECT_NEAR(window->geometry().left() + window->width() / 2.0, 1920 + 720, 1);
    EXPECT_EQ(window->geometry().top(), 30 + 8 + 16);

    controller->dismiss();
    loop.advanceSeconds(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The clock before the title stands in the middle of the title's first line, with a title of
// one line and of two: the middle of its drawing is that of the line's height.
TEST(CountdownCardSymbol, IsCentredOnTheTitlesFirstLine) {
    for (const std::string title :
         {"Applying Focus", "Applying the scene for the long planning session now"}) {
        SCOPED_TRACE(title);
        auto model = std::make_shared<TriggerCountdownModel>(
            TriggerAnnouncement{TriggerKind::time(9, 0), title, "Your desk rearranges"}, 3);
        CountdownCardView view(model, CountdownCardView::Options{false, {}});
        view.show();
        QCoreApplication::processEvents();
        const QImage image = view.grab().toImage();
        const QRect symbol(view.symbol()->mapTo(&view, QPoint(0, 0)), view.symbol()->size());
        // The rows the drawing covers: its accent-coloured pixels.
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = symbol.left(); x <= symbol.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0 && std::abs(c.hue() - brand::accent().hue()) < 12 && c.saturation() > 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_LE(top, bottom) << "the symbol is drawn";
        const QLabel* label = view.titleLabel();
        EXPECT_GT(label->text().size(), 0);
        const double line = label->mapTo(&view, QPoint(0, 0)).y() + QFontMetricsF(label->font()).height() / 2;
        EXPECT_NEAR((top + bottom + 1) / 2.0, line, 1.0);
    }
}

TEST(CountdownCardReducedMotion, OnlyFades) {
    auto model = std::make_shared<TriggerCountdownModel>(
        TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, "Focus"), 3);
    CountdownCardView view(model, CountdownCardView::Options{false, [] { return true; }});
    EXPECT_EQ(view.cardOpacity(), 0.0);
    EXPECT_EQ(view.cardLift(), 0) << "hidden, but not moved";
    view.show();
    EXPECT_EQ(view.cardOpacity(), 1.0);
    EXPECT_EQ(view.cardLift(), 0);
}

}  // namespace
}  // namespace ordalux
