#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/onboarding/OnboardingArt.h"
#include "app/onboarding/OnboardingFlow.h"
#include "core/async/MainLoop.h"

namespace ordalux {

class AppIconView;
class StyledLabel;
namespace Motion {
class FrameClock;
}

// The first thing the welcome window shows: the icon on an accent glow, the name and the
// tagline coming in, and after 2.2 s, or at once on a click anywhere, `onFinished` (once).
class SplashView final : public QWidget {
  public:
    SplashView(MainLoop& loop, std::function<void()> onFinished, std::function<bool()> reduceMotion,
               QWidget* parent = nullptr);
    ~SplashView() override;

    bool isFinished() const { return timing_.finished(); }
    // The entrance as drawn now.
    OnboardingArt::SplashLook look() const;
    StyledLabel* nameLabel() const { return name_; }
    StyledLabel* taglineLabel() const { return tagline_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();
    bool reduced() const { return reduceMotion_ && reduceMotion_(); }

    MainLoop& loop_;
    SplashTiming timing_;
    std::function<bool()> reduceMotion_;
    Motion::FrameClock* clock_;
    AppIconView* icon_;
    QWidget* text_;
    StyledLabel* name_;
    StyledLabel* tagline_;
    bool appeared_ = false;
};

}  // namespace ordalux
