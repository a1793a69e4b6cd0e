#include "ui/onboarding/OnboardingView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Symbol.h"
#include "ui/onboarding/Illustrations.h"
#include "ui/onboarding/OnboardingWindow.h"
#include "ui/onboarding/SplashView.h"

namespace ordalux {
namespace {

using Outcome = SnapBackDemo::Outcome;
using namespace OnboardingArt;

// The onboarding view on the virtual clock, its animations instant, with a permission, a
// demonstration and a reduce-motion setting the test holds.
class OnboardingViewTest : public ::testing::Test {
  protected:
    OnboardingViewTest() { Motion::setInstant(true); }
    ~OnboardingViewTest() override {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Motion::setInstant(false);
    }

    void make(bool withDemo = true) {
        RunDemo run;
        if (withDemo) run = [this](DemoCompletion completion) { pending = std::move(completion); };
        view = std::make_unique<OnboardingView>(OnboardingView::Inputs{
            .loop = loop,
            .runDemo = run,
            .onDone = [this](const std::string& reason) { reasons.push_back(reason); },
            .hasAccessibility = [this] { return permission; },
            .grantAccessibility = [this] { ++grants; },
            .reduceMotion = [this] { return reduceMotion; },
            .startWindowMove =
                [this](QPoint) {
                    ++moves;
                    return true;
                },
        });
        view->show();
        QCoreApplication::processEvents();
    }
    void toPages() {
        loop.advance(SplashTiming::length);
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k) {
        QTest::keyClick(view.get(), k);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string joined() const {
        std::string text;
        for (const auto& t : view->shownTexts()) text += (text.empty() ? "" : " | ") + t;
        return text;
    }

    ManualMainLoop loop;
    bool permission = true;
    bool reduceMotion = false;
    int grants = 0;
    int moves = 0;
    DemoCompletion pending;
    std::vector<std::string> reasons;
    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingViewTest, TheSplashThenThePagesTurnedByTheArrowsTheDotsAndReturn) {
    make();
    EXPECT_EQ(view->size(), QSize(600, 470));
    EXPECT_EQ(joined(), "Ordalux | The workspace that sets itself up.");
    loop.advance(SplashTiming::length - Duration{1});
    EXPECT_EQ(view->currentPage(), nullptr) << "the splash lasts 2.2 s";
    toPages();
    ASSERT_NE(view->currentPage(), nullptr);
    EXPECT_FALSE(view->splash()->isVisible());
    EXPECT_EQ(joined(),
              "ON ITS OWN | Your workspace, set before you need it | From your calendar or the clock, a "
              "Scene opens "
              "your apps and clears the rest. | [Continue]");
    EXPECT_NE(dynamic_cast<StagingIllustration*>(view->illustration()), nullptr);

    key(Qt::Key_Left);
    EXPECT_EQ(view->flow().page(), 0);
    key(Qt::Key_Return);  // Continue
    EXPECT_EQ(
        joined(),
        "SNAPS BACK | Dock, undock, and everything snaps back | Ordalux learns your layout for every "
        "display setup. | \u2325\u21e7S | Stash clears your screen. Press again to bring it back. | [Back] | "
        "[Continue]");
    EXPECT_NE(dynamic_cast<SnapBackIllustration*>(view->illustration()), nullptr);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(view->flow().page(), 2);
    view->dot(0)->click();
    EXPECT_EQ(view->flow().page(), 0);
    EXPECT_EQ(view->dot(2)->accessibleName(), "Page 3");
    view->dot(2)->click();
    EXPECT_EQ(view->flow().page(), 2);
    EXPECT_TRUE(view->flow().goingForward());

    // The demonstration: Return starts it; while it runs Show me and Skip are disabled.
    EXPECT_EQ(
        joined(),
        "You're all set | Ordalux lives in your menu bar. See it work now: it saves where your windows are, "
        "moves a few aside, then puts them back. | [Show me] | Only your front windows move. | [Back] | "
        "[Skip]");
    key(Qt::Key_Return);
    ASSERT_TRUE(pending);
    EXPECT_EQ(
        joined(),
        "You're all set | Ordalux lives in your menu bar. See it work now: it saves where your windows are, "
        "moves a few aside, then puts them back. | [Moving windows, disabled] | Only your front windows "
        "move. | [Back] | [Skip, disabled]");
    pending(Outcome::shown, 1, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(joined(),
              "You're all set | Ordalux put back 1 window. It saved this layout and puts it back on its own "
              "when your "
              "displays change. | [Back] | [Done]");
    key(Qt::Key_Return);
    EXPECT_EQ(reasons, std::vector<std::string>{"finish"});
}

// The pages keep the arrows and Return and show no focus of their own; Tab goes through the
// page's buttons and then the footer's, as they stand, each showing the ring (a disabled one is
// passed); Space presses the one it is on, and the arrows still turn the pages from a button.
TEST_F(OnboardingViewTest, TabGoesThroughThePagesButtonsThenTheFootersEachShowingTheRing) {
    permission = false;
    make();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    toPages();
    // Space on Continue turns the page; when Continue goes with the last page, the keyboard goes
    // to the button Return presses, and here, with none enabled, back to the pages.
    view->button(QStringLiteral("Continue"))->setFocus(Qt::TabFocusReason);
    for (int page = 1; page <= 2; ++page) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->flow().page(), page);
    }
    EXPECT_EQ(QApplication::focusWidget(), view.get());
    EXPECT_EQ(focusring::shownRing(view.get()), nullptr);

    const std::vector<QWidget*> order{view->button(QStringLiteral("Grant Accessibility")),
                                      view->dot(0),
                                      view->dot(1),
                                      view->dot(2),
                                      view->button(QStringLiteral("Back")),
                                      view->button(QStringLiteral("Skip for now")),
                                      view->button(QStringLiteral("Grant Accessibility"))};
    for (std::size_t i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order[i]) << i;
        const QWidget* ring = focusring::shownRing(view.get());
        ASSERT_NE(ring, nullptr) << i;
        EXPECT_TRUE(ring->geometry().contains(QRect(order[i]->mapTo(view.get(), QPoint()), order[i]->size())))
            << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(grants, 1);
    view->dot(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->dot(2), Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->flow().page(), 1);
}

TEST_F(OnboardingViewTest, TheStashKeyCapAndThePermissionPageNameTheDesktopsPartsAsItDoes) {
    RunDemo run;
    view = std::make_unique<OnboardingView>(OnboardingView::Inputs{
        .loop = loop,
        .runDemo = run,
        .onDone = {},
        .hasAccessibility = [] { return true; },
        .grantAccessibility = {},
        .reduceMotion = [] { return true; },
        .startWindowMove = {},
        .stashKey = "Shift+Alt+S",
        .keyNames = KeyNameStyle::linuxNames,
    });
    view->show();
    toPages();
    key(Qt::Key_Return);
    EXPECT_NE(joined().find("| Shift+Alt+S | Stash clears your screen."), std::string::npos) << joined();
    key(Qt::Key_Return);
    EXPECT_NE(joined().find("You're all set | Ordalux lives in your system tray. Save your first Scene"),
              std::string::npos)
        << joined();
}

TEST_F(OnboardingViewTest, AWithdrawnPermissionBringsBackTheGrantStepWithinASecond) {
    make();
    toPages();
    view->flow().go(2);
    QCoreApplication::processEvents();
    permission = false;
    loop.advanceSeconds(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        joined(),
        "One permission | macOS asks before any app can move windows, so Ordalux needs Accessibility. It "
        "never "
        "asks to record your screen, and your layouts never leave this computer. | [Grant Accessibility] | "
        "System Settings opens with Ordalux ready to drag into the list. | [Back] | [Skip for now] | [Done, "
        "disabled]");
    EXPECT_FALSE(view->badge()->granted());
    view->button("Grant Accessibility")->click();
    EXPECT_EQ(grants, 1);
    key(Qt::Key_Return);
    EXPECT_TRUE(reasons.empty()) << "Done is disabled";
    permission = true;
    loop.advanceSeconds(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->badge()->burst(), 1);
    EXPECT_NE(view->button("Show me"), nullptr);
    view->button("Skip")->click();
    EXPECT_EQ(reasons, std::vector<std::string>{"finish"});
}

TEST_F(OnboardingViewTest, AClickAnywhereEndsTheSplashOnce) {
    make();
    int finished = 0;
    SplashView splash(loop, [&] { ++finished; }, {});
    splash.resize(600, 470);
    splash.show();
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(590, 460));
    loop.advanceSeconds(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(splash.look(), splashLook(true, true, false)) << "instant: the entrance is over";
}

// The background moves the window only once a press has become a drag: a click, however
// quick, never starts a move, which would leave the window following the pointer.
TEST_F(OnboardingViewTest, OnlyADragPastTheDragDistanceMovesTheWindow) {
    make();
    toPages();
    const int distance = QApplication::startDragDistance();
    ASSERT_GT(distance, 1);
    // A point of the background, under the page's (mouse-transparent) drawing column.
    const QPoint at(20, 200);
    QWidget* target = view->childAt(at) ? view->childAt(at) : view.get();
    auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local = target->mapFrom(view.get(), at + offset);
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };

    // A press and release with no time between, and one with a small wobble.
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {}, Qt::LeftButton, Qt::NoButton);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view.get(), at));
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(distance - 1, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(distance - 1, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moves, 0);
    // Moving on after the release, with no button held, is no drag either.
    send(QEvent::MouseMove, QPoint(4 * distance, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(moves, 0);
    // The right button never moves the window.
    send(QEvent::MouseButtonPress, {}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, QPoint(4 * distance, 0), Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPoint(4 * distance, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(moves, 0);

    // A drag past the distance with the left button held starts one move, once.
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(0, distance), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(moves, 1);
    send(QEvent::MouseMove, QPoint(0, 3 * distance), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(0, 3 * distance), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moves, 1);
}

// Once a drag has started the welcome window keeps the pressed point under the pointer: the
// window manager's move is begun at the pressed point (it moves the window from there), and
// where none takes it (the offscreen screen has none) the window follows the pointer itself
// until the release.
TEST_F(OnboardingViewTest, ADraggedWindowFollowsThePointerFromThePressedPoint) {
    for (const bool managerMoves : {false, true}) {
        SCOPED_TRACE(managerMoves ? "the window manager moves it" : "it moves itself");
        std::vector<QPoint> handedOverAt;
        std::function<bool(QPoint)> managerMove;
        if (managerMoves)
            managerMove = [&](QPoint pressedAt) {
                handedOverAt.push_back(pressedAt);
                return true;
            };
        OnboardingWindow window(OnboardingView::Inputs{.loop = loop,
                                                       .runDemo = {},
                                                       .onDone = {},
                                                       .hasAccessibility = [] { return true; },
                                                       .grantAccessibility = {},
                                                       .reduceMotion = [] { return false; },
                                                       .startWindowMove = managerMove},
                                {});
        window.show();
        window.move(300, 200);
        loop.advance(SplashTiming::length);
        QCoreApplication::processEvents();
        const QPoint start = window.pos();
        OnboardingView* page = window.view();
        const QPoint at(20, 200);  // the background, under the page's drawing column
        QWidget* target = page->childAt(at) ? page->childAt(at) : page;
        const QPoint pressed = target->mapToGlobal(target->mapFrom(page, at));
        auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPoint global = pressed + offset;
            QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };

        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(3, 2), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(window.pos(), start);  // not a drag yet
        // A drag of 100 x 60 in steps of 10 x 6: the first step already is one.
        for (int step = 1; step <= 10; ++step) {
            const QPoint offset(10 * step, 6 * step);
            send(QEvent::MouseMove, offset, Qt::NoButton, Qt::LeftButton);
            // Handed over, the window is the window manager's to move.
            EXPECT_EQ(window.pos(), start + (managerMoves ? QPoint() : offset)) << "step " << step;
        }
        send(QEvent::MouseButtonRelease, QPoint(100, 60), Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseMove, QPoint(140, 90), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), start + (managerMoves ? QPoint() : QPoint(100, 60)));
        EXPECT_EQ(handedOverAt, managerMoves ? std::vector<QPoint>{pressed} : std::vector<QPoint>{});
        window.hide();
    }
}

// The loop's phases follow the changes entering them, and start afresh with each showing.
TEST_F(OnboardingViewTest, TheIllustrationsLoopThroughTheirPhases) {
    StagingIllustration staging(loop, [] { return false; });
    staging.show();
    std::vector<int> phases;
    double at = 0;
    for (int k = 1; k <= 6; ++k) {
        phases.push_back(staging.phase());
        const double length = curveSeconds(stagingPhaseCurve(static_cast<StagingPhase>(k % phaseCount)));
        staging.advance(length);
        at += length;
    }
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 0, 1}));
    // Well into the hold: the clutter sits in the Dock, gone; the scene in place.
    StagingIllustration again(loop, [] { return false; });
    again.show();
    const double clearedAt = curveSeconds(stagingPhaseCurve(StagingPhase::triggered));
    const double heldAt = clearedAt + curveSeconds(stagingPhaseCurve(StagingPhase::cleared)) +
                          curveSeconds(stagingPhaseCurve(StagingPhase::staged));
    again.advance(heldAt + 1.0);
    EXPECT_EQ(again.phase(), static_cast<int>(StagingPhase::hold));
    EXPECT_NEAR(again.clutterAt(2, again.seconds()).opacity, 0, 1e-3);
    EXPECT_NEAR(again.sceneAt(2, again.seconds()).opacity, 1, 1e-3);
    // Leaving and coming back starts over.
    again.hide();
    again.show();
    EXPECT_EQ(again.phase(), 1);
    EXPECT_EQ(again.clutterAt(0, again.seconds()), clutterWindow(0, StagingPhase::cluttered));

    // The heap: the windows lean, the display is unplugged.
    SnapBackIllustration snapBack(loop, [] { return false; });
    snapBack.show();
    snapBack.advance(curveSeconds(snapBackPhaseCurve(SnapBackPhase::unplugged)) +
                     curveSeconds(snapBackPhaseCurve(SnapBackPhase::heap)) - 0.01);
    EXPECT_EQ(snapBack.phase(), static_cast<int>(SnapBackPhase::heap));
    EXPECT_EQ(snapBack.label().text, "Undocked");
    EXPECT_NEAR(snapBack.windowAt(0, snapBack.seconds()).rotation, -4, 0.05);
}

// On the display's beat, the loop asks only for the frames that change the picture: none
// through the hold, where nothing moves, and none while its window cannot be seen.
TEST_F(OnboardingViewTest, TheLoopDrawsOnlyChangedFramesAtTheDisplaysRateWhileSeen) {
    Motion::setInstant(false);
    QWidget window;
    auto* staging = new StagingIllustration(
        loop, [] { return false; }, &window);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(staging->isTicking());
    auto run = [&](double seconds) {
        const int before = staging->framesAskedFor();
        for (double t = 0; t < seconds - 1e-9; t += 0.004) {
            loop.advance(ordalux::seconds(std::min(0.004, seconds - t)));
            QCoreApplication::processEvents();
        }
        return staging->framesAskedFor() - before;
    };
    double rate = staging->screen()->refreshRate();
    if (rate < 1) rate = 60;

    // Up to the hold: every second at most the display's rate.
    const double clearedAt = curveSeconds(stagingPhaseCurve(StagingPhase::triggered));
    const double heldAt = clearedAt + curveSeconds(stagingPhaseCurve(StagingPhase::cleared)) +
                          curveSeconds(stagingPhaseCurve(StagingPhase::staged));
    int moving = 0;
    for (int second = 0; second < static_cast<int>(heldAt); ++second) {
        const int frames = run(1);
        EXPECT_LE(frames, static_cast<int>(rate)) << "second " << second;
        moving += frames;
    }
    EXPECT_GT(moving, 40);
    // Well into the hold, nothing changes: no frame.
    run(heldAt - std::floor(heldAt) + 0.2);
    EXPECT_EQ(staging->phase(), static_cast<int>(StagingPhase::hold));
    EXPECT_EQ(run(1.0), 0);
    // The repaints in between (the window exposed again) paint nothing afresh.
    const int painted = staging->framesPainted();
    staging->repaint();
    staging->repaint();
    EXPECT_LE(staging->framesPainted(), painted + 1);

    // Minimised: no frames, and the loop's time stands still until it is back.
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(staging->isTicking());
    EXPECT_EQ(run(3), 0);
}

TEST_F(OnboardingViewTest, ReducedMotionShowsStillPictures) {
    reduceMotion = true;
    auto reduced = [this] { return reduceMotion; };
    StagingIllustration staging(loop, reduced);
    SnapBackIllustration snapBack(loop, reduced);
    for (LoopingIllustration* drawing :
         {static_cast<LoopingIllustration*>(&staging), static_cast<LoopingIllustration*>(&snapBack)}) {
        drawing->show();
        drawing->advance(3.7);
        EXPECT_TRUE(drawing->isStill());
        EXPECT_EQ(drawing->phase(), phaseCount - 1);
    }
    EXPECT_EQ(staging.clutterAt(0, staging.seconds()), clutterWindow(0, StagingPhase::hold));
    EXPECT_EQ(staging.sceneAt(1, staging.seconds()), sceneWindow(1, StagingPhase::hold));
    EXPECT_EQ(snapBack.windowAt(2, snapBack.seconds()), snapBackWindow(2, SnapBackPhase::hold));
    EXPECT_EQ(snapBack.label().text, "Docked");

    // Turned off while shown: the loop starts at its first phase at the next update.
    reduceMotion = false;
    staging.grab();  // the next update
    EXPECT_FALSE(staging.isStill());
    EXPECT_EQ(staging.phase(), 1);
    EXPECT_EQ(staging.seconds(), 0);

    // The badge still changes its symbol and bounces, without sparks or the growing ring.
    reduceMotion = true;
    PermissionBadge badge(loop, false, reduced);
    badge.setGranted(true);
    EXPECT_EQ(badge.bounces(), 1);
    EXPECT_EQ(badge.look(), (BadgeLook{0.18, 1.06, 0, 1, "checkmark.shield.fill", false}));
}

TEST_F(OnboardingViewTest, TheBadgeBurstsOnEachGrantWhileShown) {
    PermissionBadge shownGranted(loop, true, {});
    EXPECT_EQ(shownGranted.burst(), 0);
    EXPECT_FALSE(shownGranted.look().showsBurst);
    PermissionBadge badge(loop, false, {});
    for (bool granted : {true, true, false, true}) badge.setGranted(granted);
    EXPECT_EQ(badge.burst(), 2);
    EXPECT_EQ(badge.bounces(), 2);
    EXPECT_TRUE(badge.look().showsBurst);
}

TEST_F(OnboardingViewTest, OnlySpringsDampedBelowOneOvershoot) {
    double highest = 0;
    for (double t = 0; t < 2; t += 0.01) highest = std::max(highest, curveProgress(spring(0.8, 0.75), t));
    EXPECT_GT(highest, 1.01);
    for (double t = 0; t < 2; t += 0.01) EXPECT_LE(curveProgress(spring(0.5, 1.0), t), 1.0);
    EXPECT_NEAR(Motion::springSeconds({0.35, 1.0}) * 1000, Motion::durationMs(Motion::standard), 1);
    EXPECT_EQ(curveProgress(spring(0.6, 1.0, 0.35), 0.35), 0) << "waits for its delay";
    EXPECT_EQ(curveSeconds(linear(1.4)), 1.4);
}

// The onboarding draws its symbols from the kit's one library: every name it shows is there
// and leaves ink inside its box.
TEST(OnboardingSymbols, EveryNameTheOnboardingShowsIsInTheKitsLibrary) {
    std::vector<std::string> names{"arrow.right", "hand.raised", "macwindow.on.rectangle"};
    names.insert(names.end(), sceneGlyphs.begin(), sceneGlyphs.end());
    for (const SnapBackPhase phase : {SnapBackPhase::arranged, SnapBackPhase::unplugged})
        names.push_back(statusLabel(phase).symbol);
    for (const bool granted : {false, true}) names.push_back(badgeLook(granted, 0, false).symbol);
    names.push_back("clock");  // the staging chip's
    for (const std::string& name : names) {
        const QString symbol = QString::fromStdString(name);
        EXPECT_TRUE(isKnownSymbol(symbol)) << name;
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawSymbol(painter, symbol, QRectF(0, 0, 24, 24), Qt::black, 1.0);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 10) << name << " draws nothing";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
    }
}

}  // namespace
}  // namespace ordalux
