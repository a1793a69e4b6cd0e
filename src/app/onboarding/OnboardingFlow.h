#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Signal.h"
#include "core/model/KeyNames.h"
#include "core/windows/SnapBackDemo.h"

namespace ordalux {

// How the demonstration reports: its outcome, the windows put back and why it could not run.
using DemoCompletion =
    std::function<void(SnapBackDemo::Outcome, int moved, std::optional<SnapBackDemo::Blocker>)>;
// Runs the demonstration; absent when there is no controller to run it.
using RunDemo = std::function<void(DemoCompletion)>;

enum class OnboardingPhase { splash, pages };

// The demonstration as the permission page sees it: offered, running, then done for good.
struct DemoState {
    enum class Kind { offered, running, done };
    Kind kind = Kind::offered;
    SnapBackDemo::Outcome outcome = SnapBackDemo::Outcome::shown;
    int moved = 0;
    std::optional<SnapBackDemo::Blocker> blocker;

    static DemoState done(SnapBackDemo::Outcome outcome, int moved,
                          std::optional<SnapBackDemo::Blocker> blocker) {
        return {Kind::done, outcome, moved, blocker};
    }
    bool isDone() const { return kind == Kind::done; }
    bool operator==(const DemoState& other) const {
        if (kind != other.kind) return false;
        return kind != Kind::done ||
               (outcome == other.outcome && moved == other.moved && blocker == other.blocker);
    }
};

// The texts of the two introductory pages.
struct OnboardingPageText {
    std::string eyebrow;  // shown upper-cased
    std::string title;
    std::string body;
    bool hasStashFootnote = false;
};

// One button of the footer's trailing group.
struct FooterButton {
    enum class Action { next, skip, finish };
    std::string title;
    bool prominent = false;  // the bordered prominent style; plain and secondary otherwise
    bool enabled = true;
    bool isDefault = false;  // answers Return
    Action action = Action::next;
    bool trailingArrow = false;  // "arrow.right" after the title
};

struct OnboardingFooter {
    int page = 0;  // the current page's dot is the wide one
    bool showsBack = false;
    std::vector<FooterButton> trailing;
};

// What the permission page shows below its body.
struct DemoButtonState {
    bool shown = false;
    bool enabled = false;
    bool running = false;  // spinner and "Moving windows" instead of "Show me"
};

// The onboarding's flow without its drawing: the splash, three pages with their navigation,
// the permission (polled once a second) and the snap-back demonstration, the texts every state
// shows and the footer's buttons. Main thread only; `changed` is emitted after every change.
class OnboardingFlow {
  public:
    static constexpr int pageCount = 3;
    static constexpr Duration pollInterval = std::chrono::seconds(1);

    // `names` is how the desktop names its keys; the texts name its other parts alike (the menu
    // bar, or the system tray of a Linux desktop).
    OnboardingFlow(RunDemo runDemo, std::function<bool()> hasAccessibility,
                   KeyNameStyle names = KeyNameStyle::symbols);
    ~OnboardingFlow();
    OnboardingFlow(const OnboardingFlow&) = delete;
    OnboardingFlow& operator=(const OnboardingFlow&) = delete;

    // Re-reads the permission every second on the loop until the flow goes.
    void startPolling(MainLoop& loop);
    // One poll: the permission read now.
    void pollPermission();
    // The view's window has closed: no more polls, and the demonstration (which holds the
    // controller) is let go. A demonstration still running reports as it ends, to nobody here.
    void detach();

    void advanceToPages();
    // Ignored outside 0…2 and for the current page.
    void go(int target);
    // The arrow keys: one page on (+1) or back (-1). Always handled, also when nothing changes.
    bool arrow(int step);
    void startDemo();
    // The footer's trailing button was pressed; answers the exit reason when it ends onboarding.
    std::optional<std::string> press(FooterButton::Action action);

    OnboardingPhase phase() const { return phase_; }
    int page() const { return page_; }
    bool goingForward() const { return goingForward_; }
    bool granted() const { return granted_; }
    bool hasDemo() const { return static_cast<bool>(runDemo_); }
    const DemoState& demo() const { return demo_; }

    static const OnboardingPageText& pageText(int page);
    std::string permissionTitle() const;
    std::string permissionBody() const;
    static std::string blockedBody(std::optional<SnapBackDemo::Blocker> blocker, KeyNameStyle names);
    bool showsGrantBlock() const { return !granted_; }
    DemoButtonState demoButton() const;
    OnboardingFooter footer() const;

    Signal<> changed;

  private:
    RunDemo runDemo_;
    std::function<bool()> hasAccessibility_;
    KeyNameStyle names_;
    OnboardingPhase phase_ = OnboardingPhase::splash;
    int page_ = 0;
    bool goingForward_ = true;
    bool granted_;
    DemoState demo_;
    TimerHandle poll_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The splash's timing: finished once, on the first of a click or 2.2 s after it appeared.
class SplashTiming {
  public:
    static constexpr Duration length = std::chrono::milliseconds(2200);

    explicit SplashTiming(std::function<void()> onFinished) : onFinished_(std::move(onFinished)) {}
    ~SplashTiming() { timer_.cancel(); }
    SplashTiming(const SplashTiming&) = delete;
    SplashTiming& operator=(const SplashTiming&) = delete;

    // The splash came on screen: the finish is scheduled (a click does not cancel it).
    void appeared(MainLoop& loop);
    void click() { finish(); }
    bool finished() const { return finished_; }

  private:
    void finish();

    std::function<void()> onFinished_;
    bool finished_ = false;
    TimerHandle timer_;
};

}  // namespace ordalux
