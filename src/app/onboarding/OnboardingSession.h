#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/onboarding/OnboardingFlow.h"

namespace ordalux {

class Analytics;
class AppController;
class Prefs;

// The first-run window's decisions, apart from the window itself: whether it is shown, the
// demonstration it runs through the controller, the end of onboarding, and what analytics
// hears of how the user left it (once per showing). Main thread only.
class OnboardingSession final : public std::enable_shared_from_this<OnboardingSession> {
  public:
    // What the window's view is given.
    struct ViewInputs {
        RunDemo runDemo;  // absent without a controller when the window is built
        std::function<void(const std::string& reason)> onDone;
    };
    struct Services {
        Prefs& prefs;
        Analytics* analytics = nullptr;  // none: nothing is sent
        // The permission, read when the exit is recorded.
        std::function<bool()> hasAccessibility;
        // Builds the window on these inputs and shows it, replacing any earlier one.
        std::function<void(ViewInputs)> openWindow;
        // Closes the shown window; the window reports windowWillClose() as it goes.
        std::function<void()> closeWindow;
    };

    static std::shared_ptr<OnboardingSession> create(Services services);

    // Shows the window unless onboarding is done.
    void showIfNeeded();
    // The window is closing, whoever closed it.
    void windowWillClose();

    bool isShowing() const { return showing_; }
    bool triedDemo() const { return triedDemo_; }

    // The application controller, set once it exists; held weakly.
    std::weak_ptr<AppController> controller;

  private:
    struct Passkey {};

  public:
    OnboardingSession(Passkey, Services services) : services_(std::move(services)) {}

  private:
    void done(const std::string& reason);
    void recordExit(const std::string& reason);

    Services services_;
    bool showing_ = false;
    bool recordedExit_ = false;
    bool triedDemo_ = false;
};

}  // namespace ordalux
