#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "app/onboarding/OnboardingArt.h"

namespace ordalux {

namespace Motion {
class AnimationClock;
}

// How far along a change is `since` seconds after it started (its delay included): 0 before,
// 1 once settled, past 1 while a lively spring overshoots.
double curveProgress(const OnboardingArt::Curve& curve, double since);
// How long a change takes, its delay included; a phase lasts as long as the change entering it.
double curveSeconds(const OnboardingArt::Curve& curve);

// The five phases of a looping illustration over time: it shows the first phase, moves to the
// second at once, and enters each next phase when the change entering the last one is over;
// after the fifth it starts again with the first.
class PhaseLoop {
  public:
    struct Entry {
        double at;
        int from;
        int to;
    };
    explicit PhaseLoop(std::array<OnboardingArt::Curve, OnboardingArt::phaseCount> entering);

    int phaseAt(double seconds) const;
    double cycleSeconds() const { return cycle_; }
    // The changes up to `seconds`, oldest first, reaching a whole cycle back.
    std::vector<Entry> entriesUntil(double seconds) const;
    // Values that change between phases, each change animated with `curve(from, to)` from
    // wherever the last change had brought them.
    std::vector<double> values(double seconds, const std::function<std::vector<double>(int phase)>& look,
                               const std::function<OnboardingArt::Curve(int from, int to)>& curve) const;

  private:
    std::array<double, OnboardingArt::phaseCount> lengths_{};
    double cycle_ = 0;
};

// A drawing that loops through its phases while it is on screen, or shows the still picture of
// its last phase under reduced motion. Each showing starts the loop at its first phase.
class LoopingIllustration : public QWidget {
  public:
    LoopingIllustration(std::array<OnboardingArt::Curve, OnboardingArt::phaseCount> entering,
                        std::function<bool()> reduceMotion, QWidget* parent);
    ~LoopingIllustration() override;

    // The phase drawn now; the last one while the picture is still.
    int phase() const;
    bool isStill() const;
    bool isLooping() const;
    // Moves the loop's time on (tests; the clock does not tick while animations are instant).
    void advance(double seconds);
    double seconds() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void paintAt(QPainter& painter, double seconds, bool still) = 0;
    const PhaseLoop& loop() const { return loop_; }

  private:
    PhaseLoop loop_;
    std::function<bool()> reduceMotion_;
    Motion::AnimationClock* clock_;
    bool wasStill_ = false;
};

// Scenes: the "9:00" chip fires, three cluttered windows fly into the Dock, a scene rises.
class StagingIllustration final : public LoopingIllustration {
  public:
    explicit StagingIllustration(std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    // Window looks at a time (the still picture's under reduced motion).
    OnboardingArt::WindowLook clutterAt(int i, double seconds) const;
    OnboardingArt::WindowLook sceneAt(int i, double seconds) const;

  protected:
    void paintAt(QPainter& painter, double seconds, bool still) override;
};

// Snap back: the display is unplugged, the windows heap, it comes back and they snap home.
class SnapBackIllustration final : public LoopingIllustration {
  public:
    explicit SnapBackIllustration(std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    OnboardingArt::WindowLook windowAt(int i, double seconds) const;
    OnboardingArt::StatusLabel label() const;

  protected:
    void paintAt(QPainter& painter, double seconds, bool still) override;
};

// The shield that unlocks when the permission is granted, with a burst of sparks each time it
// turns granted while shown.
class PermissionBadge final : public QWidget {
  public:
    PermissionBadge(bool granted, std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    ~PermissionBadge() override;
    void setGranted(bool granted);

    bool granted() const { return granted_; }
    int burst() const { return burst_; }
    int bounces() const { return bounces_; }
    OnboardingArt::BadgeLook look() const;
    // Moves its animations on (tests).
    void advance(double seconds);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double since(double at) const;

    bool granted_;
    int burst_ = 0;
    int bounces_ = 0;
    std::function<bool()> reduceMotion_;
    Motion::AnimationClock* clock_;
    double grantChangedAt_ = -1e9;
    double burstAt_ = -1e9;
    OnboardingArt::BadgeLook from_;
};

}  // namespace ordalux
