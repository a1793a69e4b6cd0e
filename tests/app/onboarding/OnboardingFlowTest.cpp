#include "app/onboarding/OnboardingFlow.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"

namespace ordalux {
namespace {

using Outcome = SnapBackDemo::Outcome;
using Blocker = SnapBackDemo::Blocker;
using Action = FooterButton::Action;

// The flow with a permission the test sets and a demonstration whose answer the test gives.
struct FlowRig {
    explicit FlowRig(bool granted, bool withDemo = true, KeyNameStyle names = KeyNameStyle::symbols)
        : permission(granted) {
        RunDemo run;
        if (withDemo) run = [this](DemoCompletion completion) { pending = std::move(completion); };
        flow = std::make_unique<OnboardingFlow>(
            run, [this] { return permission; }, names);
        flow->changed.connect([this] { ++changes; });
    }
    ManualMainLoop loop;
    bool permission;
    DemoCompletion pending;
    std::unique_ptr<OnboardingFlow> flow;
    int changes = 0;
};

std::string describe(const OnboardingFooter& footer) {
    std::string text = footer.showsBack ? "Back |" : "|";
    for (const auto& b : footer.trailing) {
        text += " " + b.title;
        if (!b.enabled) text += " (disabled)";
        if (b.isDefault) text += " (default)";
        text += b.action == Action::next ? " >next" : b.action == Action::skip ? " >skip" : " >finish";
    }
    return text;
}

TEST(OnboardingFlowTest, PagesMoveOnlyWithinTheirRangeAndTheArrowsAreAlwaysHandled) {
    struct Case {
        const char* name;
        int from;
        std::function<bool(OnboardingFlow&)> act;  // answers whether the key was handled
        int page;
        bool forward;
    };
    const Case cases[] = {
        {"left on the first page", 0, [](OnboardingFlow& f) { return f.arrow(-1); }, 0, true},
        {"right on the last page", 2, [](OnboardingFlow& f) { return f.arrow(+1); }, 2, true},
        {"right", 0, [](OnboardingFlow& f) { return f.arrow(+1); }, 1, true},
        {"left", 2, [](OnboardingFlow& f) { return f.arrow(-1); }, 1, false},
        {"the dot of the current page", 1, [](OnboardingFlow& f) { return f.go(1), true; }, 1, true},
        {"the third dot from the first page", 0, [](OnboardingFlow& f) { return f.go(2), true; }, 2, true},
        {"below the range", 1, [](OnboardingFlow& f) { return f.go(-1), true; }, 1, true},
        {"beyond the range", 1, [](OnboardingFlow& f) { return f.go(3), true; }, 1, true},
        {"Continue", 0, [](OnboardingFlow& f) { return !f.press(Action::next); }, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowRig rig(true);
        // Reaching the start page forward, so a refused move keeps "forward".
        rig.flow->go(c.from);
        EXPECT_TRUE(c.act(*rig.flow));
        EXPECT_EQ(rig.flow->page(), c.page);
        EXPECT_EQ(rig.flow->goingForward(), c.forward);
    }
}

TEST(OnboardingFlowTest, TheSplashGivesWayToThePagesOnce) {
    FlowRig rig(false);
    EXPECT_EQ(rig.flow->phase(), OnboardingPhase::splash);
    rig.flow->advanceToPages();
    rig.flow->advanceToPages();
    EXPECT_EQ(rig.flow->phase(), OnboardingPhase::pages);
    EXPECT_EQ(rig.changes, 1);
    EXPECT_EQ(OnboardingFlow::pageText(0).eyebrow, "On its own");
    EXPECT_EQ(OnboardingFlow::pageText(1).title, "Dock, undock, and everything snaps back");
    EXPECT_TRUE(OnboardingFlow::pageText(1).hasStashFootnote);
    EXPECT_FALSE(OnboardingFlow::pageText(0).hasStashFootnote);
}

TEST(OnboardingFlowTest, ThePermissionPageSaysWhatTheStateIs) {
    const std::string ready =
        "Ordalux lives in your menu bar. See it work now: it saves where your windows are, moves a few "
        "aside, "
        "then puts them back.";
    const std::string readyOnX11 =
        "Ordalux lives in your system tray. See it work now: it saves where your windows are, moves a few "
        "aside, then puts them back.";
    const std::string nothing =
        "No windows moved this time. Ordalux still saved your layout and puts it back when your displays "
        "change.";
    struct Case {
        const char* name;
        bool granted;
        bool withDemo;
        std::optional<DemoState> done;
        std::string title;
        std::string body;
        // What an X11 desktop shows instead, where it names the desktop's parts otherwise.
        std::optional<std::string> x11Body = std::nullopt;
    };
    const Case cases[] = {
        {"not granted", false, true, std::nullopt, "One permission",
         "macOS asks before any app can move windows, so Ordalux needs Accessibility. It never asks to "
         "record your "
         "screen, and your layouts never leave this computer."},
        {"granted, no demonstration", true, false, std::nullopt, "You're all set",
         "Ordalux lives in your menu bar. Save your first Scene from there, or just keep working: it's "
         "already "
         "learning your Desk.",
         "Ordalux lives in your system tray. Save your first Scene from there, or just keep working: it's "
         "already learning your Desk."},
        {"granted, offered", true, true, std::nullopt, "You're all set", ready, readyOnX11},
        {"one window put back", true, true, DemoState::done(Outcome::shown, 1, std::nullopt),
         "You're all set",
         "Ordalux put back 1 window. It saved this layout and puts it back on its own when your displays "
         "change."},
        {"two windows put back", true, true, DemoState::done(Outcome::shown, 2, std::nullopt),
         "You're all set",
         "Ordalux put back 2 windows. It saved this layout and puts it back on its own when your displays "
         "change."},
        {"nothing moved", true, true, DemoState::done(Outcome::nothingMoved, 0, std::nullopt),
         "You're all set", nothing},
        {"no windows", true, true, DemoState::done(Outcome::noWindows, 0, std::nullopt), "You're all set",
         "There are no windows to move yet. Open a few apps and Ordalux learns where they go."},
        {"paused", true, true, DemoState::done(Outcome::unavailable, 0, Blocker::paused), "You're all set",
         "Another copy of Ordalux is running, so this one is paused and can't move windows."},
        {"not trusted", true, true, DemoState::done(Outcome::unavailable, 0, Blocker::noAccessibility),
         "You're all set",
         "Ordalux needs Accessibility to move windows. Turn it on in System Settings \u203a Privacy & "
         "Security "
         "\u203a Accessibility."},
        {"not working", true, true,
         DemoState::done(Outcome::unavailable, 0, Blocker::accessibilityNotWorking), "You're all set",
         "macOS lists Ordalux under Accessibility but won't let it move windows. Turn Ordalux off and on "
         "again in "
         "System Settings \u203a Privacy & Security \u203a Accessibility."},
        {"refused without a reason", true, true, DemoState::done(Outcome::unavailable, 0, std::nullopt),
         "You're all set",
         "Ordalux can't move windows right now. It keeps learning your layout from the menu bar.",
         "Ordalux can't move windows right now. It keeps learning your layout from the system tray."},
    };
    for (const auto& c : cases) {
        for (const KeyNameStyle names : {KeyNameStyle::symbols, KeyNameStyle::linuxNames}) {
            const bool x11 = names == KeyNameStyle::linuxNames;
            SCOPED_TRACE(std::string(c.name) + (x11 ? " (X11)" : ""));
            FlowRig rig(c.granted, c.withDemo, names);
            if (c.done) {
                rig.flow->startDemo();
                rig.pending(c.done->outcome, c.done->moved, c.done->blocker);
                EXPECT_EQ(rig.flow->demo(), *c.done);
            }
            EXPECT_EQ(rig.flow->permissionTitle(), c.title);
            EXPECT_EQ(rig.flow->permissionBody(), x11 ? c.x11Body.value_or(c.body) : c.body);
            EXPECT_EQ(rig.flow->showsGrantBlock(), !c.granted);
        }
    }
}

TEST(OnboardingFlowTest, TheFooterFollowsThePageThePermissionAndTheDemonstration) {
    struct Case {
        const char* name;
        bool granted;
        bool withDemo;
        int page;
        int demoSteps;  // 0 offered, 1 running, 2 done
        std::string footer;
    };
    const Case cases[] = {
        {"first page", false, true, 0, 0, "| Continue (default) >next"},
        {"second page", true, true, 1, 0, "Back | Continue (default) >next"},
        {"not granted", false, true, 2, 0, "Back | Skip for now >skip Done (disabled) (default) >finish"},
        {"offered", true, true, 2, 0, "Back | Skip >finish"},
        {"running", true, true, 2, 1, "Back | Skip (disabled) >finish"},
        {"done", true, true, 2, 2, "Back | Done (default) >finish"},
        {"no demonstration", true, false, 2, 0, "Back | Done (default) >finish"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowRig rig(c.granted, c.withDemo);
        rig.flow->go(c.page);
        if (c.demoSteps >= 1) rig.flow->startDemo();
        if (c.demoSteps >= 2) rig.pending(Outcome::shown, 2, std::nullopt);
        EXPECT_EQ(describe(rig.flow->footer()), c.footer);
        const auto button = rig.flow->demoButton();
        EXPECT_EQ(button.shown, c.granted && c.withDemo && c.demoSteps < 2);
        EXPECT_EQ(button.running, c.demoSteps == 1);
        EXPECT_EQ(button.enabled, button.shown && c.demoSteps == 0);
    }
    // The footer's actions: a disabled button does nothing; "Skip" is granted, so it finishes.
    FlowRig rig(false);
    rig.flow->go(2);
    EXPECT_EQ(rig.flow->press(Action::finish), std::nullopt);
    EXPECT_EQ(rig.flow->press(Action::skip), "skip");
    rig.permission = true;
    rig.flow->pollPermission();
    EXPECT_EQ(rig.flow->press(Action::finish), "finish");
}

TEST(OnboardingFlowTest, ThePermissionIsReadEverySecondBothWays) {
    FlowRig rig(false);
    rig.flow->startPolling(rig.loop);
    rig.flow->go(2);
    rig.permission = true;
    rig.loop.advance(OnboardingFlow::pollInterval - Duration{1});
    EXPECT_FALSE(rig.flow->granted());
    rig.loop.advance(Duration{1});
    EXPECT_TRUE(rig.flow->granted());
    EXPECT_EQ(describe(rig.flow->footer()), "Back | Skip >finish");

    // The demonstration runs once; a permission withdrawn afterwards brings the grant block back.
    rig.flow->startDemo();
    rig.flow->startDemo();
    rig.pending(Outcome::shown, 3, std::nullopt);
    rig.permission = false;
    rig.loop.advanceSeconds(1);
    EXPECT_TRUE(rig.flow->showsGrantBlock());
    EXPECT_EQ(describe(rig.flow->footer()), "Back | Skip for now >skip Done (disabled) (default) >finish");
    rig.permission = true;
    rig.loop.advanceSeconds(1);
    EXPECT_FALSE(rig.flow->demoButton().shown) << "never offered again";

    // An answer that comes after the window went changes nothing.
    rig.flow.reset();
    rig.loop.advanceSeconds(5);
}

TEST(OnboardingFlowTest, AClosedWindowLetsGoOfTheControllerAndAnswersAfterwardsAreSafe) {
    FlowRig rig(true);
    rig.flow->startPolling(rig.loop);
    rig.flow->startDemo();
    auto late = rig.pending;
    rig.flow->detach();
    EXPECT_FALSE(rig.flow->hasDemo()) << "the demonstration, which holds the controller, is let go";
    rig.permission = false;
    rig.loop.advanceSeconds(3);
    EXPECT_TRUE(rig.flow->granted()) << "no more polls";
    rig.flow.reset();
    late(Outcome::shown, 1, std::nullopt);  // must not touch the gone flow
}

TEST(OnboardingFlowTest, TheSplashFinishesOnceOnAClickOrAfterItsTime) {
    struct Case {
        const char* name;
        std::vector<double> clicksAt;
        double finishedAt;
    };
    const Case cases[] = {
        {"no click", {}, 2.2},
        {"a click first", {0.5}, 0.5},
        {"several clicks", {0.1, 0.2, 3.0}, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualMainLoop loop;
        std::vector<double> calls;
        SplashTiming splash([&] { calls.push_back(toSeconds(loop.now())); });
        splash.appeared(loop);
        double at = 0;
        for (double click : c.clicksAt) {
            loop.advanceSeconds(click - at);
            at = click;
            splash.click();
        }
        loop.advanceSeconds(10);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NEAR(calls[0], c.finishedAt, 1e-9);
    }
}

}  // namespace
}  // namespace ordalux
