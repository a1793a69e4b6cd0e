#include <gtest/gtest.h>

#include "app/automation/TriggerCountdownController.h"
#include "core/async/ManualMainLoop.h"
#include "engine/automation/HotKeyCenter.h"
#include "platform/SyntheticInput.h"
#include "platform/sim/SimGlobalHotKeys.h"
#include "platform/sim/SimOverlayHost.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

class CountdownTest : public ::testing::Test {
  protected:
    CountdownTest() : world(loop), overlays(loop) { world.display(Rect::make(0, 0, 1512, 982)); }

    void show(int seconds, const std::string& name) {
        controller->show(
            TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, name), seconds,
            [this, name] {
                ran.push_back({name + " proceed", loop.now()});
            },
            [this, name] {
                ran.push_back({name + " cancel", loop.now()});
            });
    }
    int left() const { return controller->model()->secondsLeft(); }

    ManualMainLoop loop;
    SimWorld world;
    SimOverlayHost overlays;
    std::shared_ptr<TriggerCountdownController> controller =
        TriggerCountdownController::make(overlays, world, loop);
    std::vector<std::pair<std::string, Duration>> ran;
};

TEST_F(CountdownTest, CountsDownThenLeavesAndProceedsAQuarterSecondLater) {
    show(3, "Focus");
    const OverlayID window = *controller->window();
    const auto model = controller->model();
    const auto& card = overlays.window(window);
    EXPECT_TRUE(card.visible);
    EXPECT_EQ(card.style, TriggerCountdownController::cardStyle());
    EXPECT_FALSE(card.style.takesKeyboardFocus);
    // Top centre of the primary screen's visible area (bottom-left coordinates, 957 high).
    EXPECT_EQ(card.frame, Rect::make(756 - 202, 957 - 112 - 8, 404, 112));
    EXPECT_EQ(model->secondsLeft(), 3);
    EXPECT_EQ(model->ringFraction(), 1.0);

    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        loop.advanceSeconds(1);
        shown.push_back(model->secondsLeft());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(model->isDismissing());
    EXPECT_FALSE(controller->isShowing());
    EXPECT_TRUE(overlays.window(window).visible) << "the card fades out for a quarter second";
    EXPECT_TRUE(ran.empty());

    loop.advanceSeconds(0.25);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"Focus proceed", seconds(3.25)}}));
    EXPECT_FALSE(overlays.window(window).visible);
    loop.advanceSeconds(10);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(model->secondsLeft(), 0);
}

TEST_F(CountdownTest, CancelLeavesAndRunsTheCancelActionOnly) {
    show(3, "Focus");
    const auto model = controller->model();
    loop.advanceSeconds(1);
    model->onCancelTapped();
    EXPECT_TRUE(model->isDismissing());
    model->onCancelTapped();  // a second press while it leaves does nothing more
    loop.advanceSeconds(10);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"Focus cancel", seconds(1.25)}}));
    EXPECT_EQ(model->secondsLeft(), 2);
}

// The card never takes the keyboard, so Escape is taken system-wide while a card is up.
TEST_F(CountdownTest, EscapeAnywhereCancelsWhileACardIsUpAndIsLetGoWhenItLeaves) {
    SimGlobalHotKeys keys;
    auto center = HotKeyCenter::make(keys, loop);
    controller->setHotKeys(center);
    auto escapeHeld = [&] { return center->combo(TriggerCountdownController::escapeKeyID).has_value(); };
    EXPECT_FALSE(escapeHeld());

    show(5, "Focus");
    EXPECT_TRUE(escapeHeld());
    loop.advanceSeconds(1);
    keys.press(VirtualKey::escape, 0);
    loop.runUntilIdle();
    EXPECT_FALSE(controller->isShowing());
    EXPECT_FALSE(escapeHeld()) << "let go as the card starts to leave";
    loop.advanceSeconds(1);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"Focus cancel", seconds(1.25)}}));

    // Once no card is up, Escape is the applications' again: released after a proceed, and
    // after a cancel by the button too.
    show(1, "Short");
    loop.advanceSeconds(1.25);
    EXPECT_FALSE(escapeHeld());
    show(3, "Button");
    controller->model()->onCancelTapped();
    EXPECT_FALSE(escapeHeld());
    EXPECT_TRUE(keys.press(VirtualKey::escape, 0).empty());

    // Held by another program: the card still shows and its Cancel still works.
    keys.setTaken(VirtualKey::escape, 0);
    show(3, "Taken");
    EXPECT_TRUE(controller->isShowing());
    EXPECT_FALSE(escapeHeld());
    controller->model()->onCancelTapped();
    loop.advanceSeconds(1);
    EXPECT_EQ(ran.back().first, "Taken cancel");
}

TEST_F(CountdownTest, ANewCardReplacesTheOldOneWhoseCancelRunsAfterItLeft) {
    show(3, "First");
    const OverlayID first = *controller->window();
    const auto firstModel = controller->model();
    loop.advanceSeconds(1);
    show(5, "Second");
    const OverlayID second = *controller->window();
    EXPECT_EQ(overlays.visibleWindows(), (std::vector<OverlayID>{first, second}));
    EXPECT_EQ(left(), 5);

    // The leaving card's Cancel no longer reaches the new card.
    firstModel->onCancelTapped();
    loop.advanceSeconds(0.25);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, Duration>>{{"First cancel", seconds(1.25)}}));
    EXPECT_EQ(overlays.visibleWindows(), std::vector<OverlayID>{second});

    loop.advanceSeconds(0.75);
    EXPECT_EQ(left(), 4);
    loop.advanceSeconds(4.25);
    EXPECT_EQ(ran.back(), (std::pair<std::string, Duration>{"Second proceed", seconds(6.25)}));
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(CountdownTest, ATickAlreadyQueuedForAReplacedCardIsIgnored) {
    show(3, "First");
    // Runs at 1 s after the first card's timer has queued its tick, before the tick runs.
    loop.after(seconds(1), [this] { show(3, "Second"); });
    loop.advanceSeconds(1);
    EXPECT_EQ(left(), 3);
}

TEST_F(CountdownTest, DismissRunsOnlyTheCompletion) {
    bool done = false;
    controller->dismiss([&] { done = true; });
    EXPECT_TRUE(done) << "without a card the completion runs at once";

    show(3, "Focus");
    const OverlayID window = *controller->window();
    controller->dismiss();
    EXPECT_FALSE(controller->isShowing());
    loop.advanceSeconds(10);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(overlays.window(window).released);
}

// On a desk of mixed scales the card takes the size its content wants in the units of the
// primary screen, and its gap below the work area's top is 8 of them, whichever screen is the
// scaled one. Left of the primary screen (1512 × 982, 25 of menu bar) lies a 1920 × 1080 one.
TEST_F(CountdownTest, OnMixedScalesTheCardAndItsGapCountInThePrimaryScreensUnits) {
    world.display(Rect::make(-1920, 0, 1920, 1080));
    struct Case {
        double primaryScale, leftScale;
        Rect frame;
    };
    for (const Case& c : {Case{2, 1, Rect::make(756 - 404, 957 - 224 - 16, 808, 224)},
                          Case{1, 2, Rect::make(756 - 202, 957 - 112 - 8, 404, 112)}}) {
        SCOPED_TRACE(c.primaryScale);
        SimOverlayHost scaled(loop);
        scaled.setScale(Rect::make(0, 0, 1512, 982), c.primaryScale);
        scaled.setScale(Rect::make(-1920, 982 - 1080, 1920, 1080), c.leftScale);
        auto cards = TriggerCountdownController::make(scaled, world, loop);
        cards->show(
            TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, "Focus"), 3, [] {}, [] {});
        EXPECT_EQ(scaled.window(*cards->window()).frame, c.frame);
        cards->dismiss();
        loop.advanceSeconds(1);
    }
}

TEST_F(CountdownTest, WithoutAScreenTheCardIsNotPlacedButStillCounts) {
    SimWorld empty(loop);
    auto bare = TriggerCountdownController::make(overlays, empty, loop);
    bool proceeded = false;
    bare->show(
        TriggerAnnouncement::reverting("Design review", false, "Meetings"), 1, [&] { proceeded = true; },
        [] {});
    EXPECT_FALSE(overlays.window(*bare->window()).frame);
    EXPECT_TRUE(overlays.window(*bare->window()).visible);
    loop.advanceSeconds(1.25);
    EXPECT_TRUE(proceeded);
}

TEST_F(CountdownTest, AReleasedControllerStopsCounting) {
    show(3, "Focus");
    const auto model = controller->model();
    controller.reset();
    loop.advanceSeconds(10);
    EXPECT_EQ(model->secondsLeft(), 3);
    EXPECT_TRUE(ran.empty());
}

TEST(CountdownModelTest, RingAndSymbol) {
    TriggerCountdownModel meeting(TriggerAnnouncement::reverting(std::nullopt, true, "Calls"), 4);
    EXPECT_EQ(meeting.iconName(), "video.fill");
    EXPECT_EQ(meeting.accessibilityLabel(), "4 seconds remaining");
    TriggerCountdownModel clock(TriggerAnnouncement::fired(TriggerKind::time(9, 0), std::nullopt, "Focus"),
                                0);
    EXPECT_EQ(clock.iconName(), "clock.fill");
    EXPECT_EQ(clock.ringFraction(), 0.0);
    EXPECT_EQ(clock.shownSeconds(), 0);
}

}  // namespace
}  // namespace ordalux
