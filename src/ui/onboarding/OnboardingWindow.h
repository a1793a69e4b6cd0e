#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/onboarding/OnboardingSession.h"
#include "core/async/MainLoop.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/onboarding/OnboardingWindowController.h"

namespace ordalux {

class Analytics;
class Prefs;
class ScreenFit;

// The welcome window: 600 x 470, titled and closable only, holding the onboarding view. It
// reports its closing, whoever closes it, once. It keeps inside the work area of its screen;
// where that is too small for it, the view scrolls.
class OnboardingWindow final : public QWidget {
  public:
    OnboardingWindow(OnboardingView::Inputs inputs, std::function<void()> willClose);
    OnboardingView* view() const { return view_; }
    // Centred on the work area of the display under the pointer, and fitted to it.
    void place();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    OnboardingView* view_;
    std::function<void()> willClose_;
    ScreenFit* fit_ = nullptr;
};

// The first-run window's controller on Qt: the session decides, this builds, shows and closes
// the window.
class QtOnboardingWindowController final : public OnboardingWindowController {
  public:
    struct Services {
        MainLoop& loop;
        Prefs& prefs;
        Analytics* analytics = nullptr;
        std::function<bool()> hasAccessibility;
        std::function<void()> grantAccessibility;
        std::function<bool()> reduceMotion;
        std::string stashKey = "\u2325\u21e7S";         // the stash hot key as the desktop names it
        KeyNameStyle keyNames = KeyNameStyle::symbols;  // the pages name the desktop's parts alike
    };

    explicit QtOnboardingWindowController(Services services);
    ~QtOnboardingWindowController() override;

    void showIfNeeded() override;

    // The window while it is shown (null before and after).
    OnboardingWindow* window() const { return window_; }
    OnboardingSession& session() const { return *session_; }

  private:
    void open(OnboardingSession::ViewInputs inputs);
    void close();

    Services services_;
    std::shared_ptr<OnboardingSession> session_;
    QPointer<OnboardingWindow> window_;
};

}  // namespace ordalux
