#pragma once

#include <memory>

namespace ordalux {

class AppController;

// The first-run window's controller, made with the application delegate and handed the
// running controller once it exists (the window's demonstration runs through it).
class OnboardingWindowController {
  public:
    virtual ~OnboardingWindowController() = default;
    // Shows the first-run window unless onboarding has already finished.
    virtual void showIfNeeded() = 0;

    std::weak_ptr<AppController> controller;
};

}  // namespace ordalux
