#pragma once

#include <memory>

namespace ordalux {

class AppController;
class Prefs;

// The first-run window's controller, made with the application delegate and handed the
// running controller once it exists (the window's demonstration runs through it).
class OnboardingWindowController {
  public:
    virtual ~OnboardingWindowController() = default;
    // Shows the first-run window unless onboarding has already finished.
    virtual void showIfNeeded() = 0;
    // Whether this build has a first-run window to show.
    virtual bool hasFirstRunWindow() const = 0;

    std::weak_ptr<AppController> controller;
};

// This build has no first-run window yet. Onboarding then counts as finished (the delegate
// asks for the Accessibility permission itself on every launch that lacks it), and
// showIfNeeded only logs that there is nothing to show; the preference is left as it is, so a
// later build with the window still greets a user who never saw it.
class NoFirstRunWindow final : public OnboardingWindowController {
  public:
    explicit NoFirstRunWindow(Prefs& prefs) : prefs_(prefs) {}
    void showIfNeeded() override;
    bool hasFirstRunWindow() const override { return false; }

  private:
    Prefs& prefs_;
};

}  // namespace ordalux
