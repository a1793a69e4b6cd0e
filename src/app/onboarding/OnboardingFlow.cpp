#include "app/onboarding/OnboardingFlow.h"

#include <array>

namespace ordalux {

namespace {

using Outcome = SnapBackDemo::Outcome;
using Blocker = SnapBackDemo::Blocker;

const std::array<OnboardingPageText, 2> introPages{{
    {"On its own", "Your workspace, set before you need it",
     "From your calendar or the clock, a Scene opens your apps and clears the rest.", false},
    {"Snaps back", "Dock, undock, and everything snaps back",
     "Ordalux learns your layout for every display setup.", true},
}};

// Where the program's item sits: the menu bar, or a Linux desktop's system tray.
std::string home(KeyNameStyle names) {
    return names == KeyNameStyle::linuxNames ? "system tray" : "menu bar";
}

}  // namespace

OnboardingFlow::OnboardingFlow(RunDemo runDemo, std::function<bool()> hasAccessibility, KeyNameStyle names)
    : runDemo_(std::move(runDemo)),
      hasAccessibility_(std::move(hasAccessibility)),
      names_(names),
      granted_(hasAccessibility_ && hasAccessibility_()) {}

OnboardingFlow::~OnboardingFlow() {
    poll_.cancel();
    *alive_ = false;
}

void OnboardingFlow::startPolling(MainLoop& loop) {
    poll_.cancel();
    std::weak_ptr<bool> alive = alive_;
    poll_ = loop.every(pollInterval, Duration{0}, [this, alive] {
        if (auto a = alive.lock(); a && *a) pollPermission();
    });
}

void OnboardingFlow::pollPermission() {
    const bool now = hasAccessibility_ && hasAccessibility_();
    if (now == granted_) return;
    granted_ = now;
    changed.emit();
}

void OnboardingFlow::detach() {
    poll_.cancel();
    runDemo_ = nullptr;
}

void OnboardingFlow::advanceToPages() {
    if (phase_ == OnboardingPhase::pages) return;
    phase_ = OnboardingPhase::pages;
    changed.emit();
}

void OnboardingFlow::go(int target) {
    if (target < 0 || target >= pageCount || target == page_) return;
    goingForward_ = target > page_;
    page_ = target;
    changed.emit();
}

bool OnboardingFlow::arrow(int step) {
    go(page_ + step);
    return true;
}

void OnboardingFlow::startDemo() {
    if (!runDemo_ || demo_.kind != DemoState::Kind::offered) return;
    demo_.kind = DemoState::Kind::running;
    changed.emit();
    std::weak_ptr<bool> alive = alive_;
    runDemo_([this, alive](Outcome outcome, int moved, std::optional<Blocker> blocker) {
        // The window may have closed while the windows were aside.
        auto a = alive.lock();
        if (!a || !*a) return;
        demo_ = DemoState::done(outcome, moved, blocker);
        changed.emit();
    });
}

std::optional<std::string> OnboardingFlow::press(FooterButton::Action action) {
    for (const auto& button : footer().trailing) {
        if (button.action != action) continue;
        if (!button.enabled) return std::nullopt;
        switch (action) {
            case FooterButton::Action::next:
                go(page_ + 1);
                return std::nullopt;
            case FooterButton::Action::skip:
                return std::string("skip");
            case FooterButton::Action::finish:
                return std::string("finish");
        }
    }
    return std::nullopt;
}

const OnboardingPageText& OnboardingFlow::pageText(int page) { return introPages.at(page == 1 ? 1 : 0); }

std::string OnboardingFlow::permissionTitle() const { return granted_ ? "You're all set" : "One permission"; }

std::string OnboardingFlow::permissionBody() const {
    if (!granted_)
        return "macOS asks before any app can move windows, so Ordalux needs Accessibility. It never asks to "
               "record your screen, and your layouts never leave this computer.";
    const std::string lives = "Ordalux lives in your " + home(names_) + ". ";
    if (!runDemo_)
        return lives +
               "Save your first Scene from there, or just keep working: it's already learning your Desk.";
    if (!demo_.isDone())
        return lives +
               "See it work now: it saves where your windows are, moves a few aside, then puts them back.";
    switch (demo_.outcome) {
        case Outcome::shown:
            return "Ordalux put back " + std::to_string(demo_.moved) +
                   (demo_.moved == 1 ? " window" : " windows") +
                   ". It saved this layout and puts it back on its own when your displays change.";
        case Outcome::noWindows:
            return "There are no windows to move yet. Open a few apps and Ordalux learns where they go.";
        case Outcome::unavailable:
            return blockedBody(demo_.blocker, names_);
        case Outcome::nothingMoved:
        case Outcome::skipped:
            break;
    }
    return "No windows moved this time. Ordalux still saved your layout and puts it back when your displays "
           "change.";
}

std::string OnboardingFlow::blockedBody(std::optional<Blocker> blocker, KeyNameStyle names) {
    if (!blocker)
        return "Ordalux can't move windows right now. It keeps learning your layout from the " + home(names) +
               ".";
    switch (*blocker) {
        case Blocker::paused:
            return "Another copy of Ordalux is running, so this one is paused and can't move windows.";
        case Blocker::noAccessibility:
            return "Ordalux needs Accessibility to move windows. Turn it on in System Settings \u203a "
                   "Privacy & "
                   "Security \u203a Accessibility.";
        case Blocker::accessibilityNotWorking:
            break;
    }
    return "macOS lists Ordalux under Accessibility but won't let it move windows. Turn Ordalux off and on "
           "again "
           "in System Settings \u203a Privacy & Security \u203a Accessibility.";
}

DemoButtonState OnboardingFlow::demoButton() const {
    DemoButtonState state;
    state.shown = granted_ && runDemo_ && !demo_.isDone();
    state.running = demo_.kind == DemoState::Kind::running;
    state.enabled = state.shown && !state.running;
    return state;
}

OnboardingFooter OnboardingFlow::footer() const {
    OnboardingFooter footer;
    footer.page = page_;
    footer.showsBack = page_ >= 1;
    using Action = FooterButton::Action;
    if (page_ < 2) {
        footer.trailing.push_back({"Continue", true, true, true, Action::next, true});
    } else if (demoButton().shown) {
        // "Show me" is the default action here; "Skip" is granted, so it finishes.
        footer.trailing.push_back({"Skip", false, !demoButton().running, false, Action::finish, false});
    } else if (!granted_) {
        footer.trailing.push_back({"Skip for now", false, true, false, Action::skip, false});
        footer.trailing.push_back({"Done", true, false, true, Action::finish, false});
    } else {
        footer.trailing.push_back({"Done", true, true, true, Action::finish, false});
    }
    return footer;
}

void SplashTiming::appeared(MainLoop& loop) {
    if (timer_) return;
    timer_ = loop.after(length, [this] { finish(); });
}

void SplashTiming::finish() {
    if (finished_) return;
    finished_ = true;
    if (onFinished_) onFinished_();
}

}  // namespace ordalux
