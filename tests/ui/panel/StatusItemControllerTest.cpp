#include "ui/panel/StatusItemController.h"

#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimMouse.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/sim/SimWorld.h"
#include "support/LogCaptureSupport.h"
#include "ui/panel/PanelController.h"
#include "ui/panel/StatusGlyph.h"

namespace ordalux {
namespace {

class StatusItemTest : public ::testing::Test {
  protected:
    StatusItemTest() : world(loop), mouse(world), bar(loop) {}
    ~StatusItemTest() override {
        status.reset();
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void start(KeyNameStyle names = KeyNameStyle::symbols) {
        PanelController::Options options;
        options.animateResize = false;
        panel = std::make_unique<PanelController>(
            model, mouse, loop, [](QWidget* parent) { return new QWidget(parent); },
            PanelController::FittingSize{}, options);
        status = std::make_unique<StatusItemController>(bar, *panel, loop, names);
    }
    SimStatusBar::Item& item() { return static_cast<SimStatusBar::Item&>(*status->item()); }

    enginetest::LogCapture log;
    ManualMainLoop loop;
    SimWorld world;
    SimMouse mouse;
    SimStatusBar bar;
    PanelModel model;
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<StatusItemController> status;
};

TEST_F(StatusItemTest, ShowsTheGlyphAndAClickTogglesThePanelUnderIt) {
    start();
    const auto& button = item().simButton();
    ASSERT_TRUE(button->image());
    EXPECT_TRUE(button->image()->isTemplate);
    EXPECT_EQ(button->image()->accessibilityDescription, "Ordalux");
    EXPECT_EQ(button->image()->pointSize, (Size{18, 18}));

    button->click();
    loop.runUntilIdle();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(button->isHighlighted());
    button->click();
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(StatusItemTest, AnItemWithoutAButtonStillReasserts) {
    bar.itemsWithoutButton = true;
    start();
    EXPECT_FALSE(status->item()->button());
    bar.postRebuild(StatusBarRebuild::wake);
    loop.advanceSeconds(2.1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"menu bar: re-asserted status item slot (wake)"});
}

// On X11 the log speaks of the tray, as the windows do.
TEST_F(StatusItemTest, OnX11TheReassertLineNamesTheTrayIcon) {
    start(KeyNameStyle::linuxNames);
    bar.postRebuild(StatusBarRebuild::screenParameters);
    loop.advanceSeconds(2.1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"tray: re-asserted the tray icon (screen parameters)"});
}

struct ReassertCase {
    std::string name;
    std::vector<std::pair<double, StatusBarRebuild>> events;  // at seconds
    std::vector<std::string> lines;
    std::vector<std::pair<double, bool>> visibility;  // the item's changes, at seconds
};
void PrintTo(const ReassertCase& c, std::ostream* os) { *os << c.name; }

class ReassertTest : public StatusItemTest, public ::testing::WithParamInterface<ReassertCase> {};

TEST_P(ReassertTest, ABurstGivesOneReassertNamingItsReasons) {
    start();
    double at = 0;
    for (const auto& [when, event] : GetParam().events) {
        loop.advanceSeconds(when - at);
        at = when;
        bar.postRebuild(event);
        loop.runUntilIdle();
    }
    loop.advanceSeconds(10);
    EXPECT_EQ(log.lines(), GetParam().lines);
    std::vector<std::pair<double, bool>> changes;
    for (const auto& [when, visible] : item().visibilityTimeline())
        changes.emplace_back(toSeconds(when), visible);
    ASSERT_EQ(changes.size(), GetParam().visibility.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i].first, GetParam().visibility[i].first, 1e-9) << i;
        EXPECT_EQ(changes[i].second, GetParam().visibility[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, ReassertTest,
    ::testing::Values(ReassertCase{"wake then a screen change 1.5 s later: one line 2 s after the last",
                                   {{0, StatusBarRebuild::wake}, {1.5, StatusBarRebuild::screenParameters}},
                                   {"menu bar: re-asserted status item slot (screen parameters+wake)"},
                                   {{3.5, false}, {3.6, true}}},
                      ReassertCase{
                          "the same reason twice is named once",
                          {{0, StatusBarRebuild::sessionActive}, {1, StatusBarRebuild::sessionActive}},
                          {"menu bar: re-asserted status item slot (session active)"},
                          {{3, false}, {3.1, true}}},
                      ReassertCase{"two bursts more than 2 s apart, each with its own reasons",
                                   {{0, StatusBarRebuild::screenParameters},
                                    {3, StatusBarRebuild::wake},
                                    {3.2, StatusBarRebuild::sessionActive}},
                                   {"menu bar: re-asserted status item slot (screen parameters)",
                                    "menu bar: re-asserted status item slot (session active+wake)"},
                                   {{2, false}, {2.1, true}, {5.2, false}, {5.3, true}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(StatusItemTest, AHiddenItemReappearsEvenWhenTheControllerIsGone) {
    start();
    const std::shared_ptr<StatusItem> kept = status->item();
    bar.postRebuild(StatusBarRebuild::wake);
    loop.advanceSeconds(2);
    EXPECT_FALSE(kept->isVisible());
    status.reset();
    loop.advanceSeconds(0.1);
    EXPECT_TRUE(kept->isVisible());
    // Events after the controller went change nothing.
    bar.postRebuild(StatusBarRebuild::wake);
    loop.advanceSeconds(5);
    EXPECT_EQ(log.lines().size(), 1u);
}

// The glyph's pixels where they are certain: inside the solid stroke, the faint stroke and the
// star, and transparent corners. Image rows run downwards, the mark's y upwards.
TEST(StatusGlyph, DrawsTheMarkWithItsAlphas) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = StatusGlyph::render(QSizeF(18, 18), scale);
        ASSERT_EQ(image.width(), static_cast<int>(18 * scale));
        auto alphaAt = [&](double x, double yUp) {
            return qAlpha(image.pixel(static_cast<int>(x * scale), static_cast<int>((18 - yUp) * scale)));
        };
        EXPECT_GE(alphaAt(13.68, 11.38), 0.9 * 255 * 0.95) << "star centre";
        EXPECT_GE(alphaAt(3.62, 7.17), 250) << "solid stroke";
        EXPECT_NEAR(alphaAt(9.30, 7.17), 0.45 * 255, 6) << "faint stroke";
        EXPECT_EQ(alphaAt(0.2, 17.8), 0) << "top-left corner";
        EXPECT_EQ(alphaAt(17.8, 0.2), 0) << "bottom-right corner";
        EXPECT_EQ(alphaAt(9, 17.5), 0) << "above the strokes";
    }
    const StatusImage image = StatusGlyph::image();
    ASSERT_EQ(image.reps.size(), 2u);
    EXPECT_EQ(image.reps[0].pixelWidth, 18);
    EXPECT_EQ(image.reps[1].pixelWidth, 36);
    EXPECT_EQ(image.reps[1].argb.size(), 36u * 36u);
}

}  // namespace
}  // namespace ordalux
