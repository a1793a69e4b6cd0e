#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/onboarding/OnboardingArt.h"
#include "core/async/MainLoop.h"
#include "ui/kit/FrameImage.h"

namespace ordalux {

namespace Motion {
class FrameClock;
}

// The colours a drawing is painted in, read from the view before its picture is painted away
// from it.
struct DrawingColours {
    QColor primary;
    QColor secondary;
    QColor accent;
    QColor accentDim;
    QColor material;

    bool operator==(const DrawingColours&) const = default;
};

// Pictures that stay the same from frame to frame (a window at rest, the display's background),
// painted once at the drawing's pixel ratio and placed at each frame.
class SpriteCache {
  public:
    // Forgets every picture when the ratio is another.
    void setPixelRatio(qreal ratio);
    void clear() { images_.clear(); }
    // The picture under `key`, `size` points large, painted by `paint` when first asked for.
    const QImage& get(const std::string& key, QSizeF size, const std::function<void(QPainter&)>& paint);

  private:
    std::map<std::string, QImage> images_;
    qreal ratio_ = 1;
};

// The trigger chip's text, laid out once.
struct ChipText {
    bool laidOut = false;
    QFont font;
    QStaticText text;
    double width = 0;
    double height = 0;
    double ascent = 0;
};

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
// its last phase under reduced motion. Each showing starts the loop at its first phase. Its
// frames come at the display's rate and only while it can be seen (Motion::FrameClock), and a
// frame is drawn only when it differs from the one on screen.
class LoopingIllustration : public QWidget {
  public:
    LoopingIllustration(MainLoop& loop, std::array<OnboardingArt::Curve, OnboardingArt::phaseCount> entering,
                        std::function<bool()> reduceMotion, QWidget* parent);
    ~LoopingIllustration() override;

    // The phase drawn now; the last one while the picture is still.
    int phase() const;
    bool isStill() const;
    bool isLooping() const;
    // The loop's frames are coming: looping, and seen.
    bool isTicking() const;
    // Moves the loop's time on (tests; the clock does not tick while animations are instant).
    void advance(double seconds);
    double seconds() const;
    // How many frames changed the picture and were asked for, the time of the last one, and
    // how many pictures have been painted.
    int framesAskedFor() const { return framesAskedFor_; }
    double frameSeconds() const { return frameSeconds_; }
    int framesPainted() const { return frame_.paints(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // What the frame at that time shows, in steps finer than the eye tells apart.
    virtual std::vector<long> frameKey(double seconds) const = 0;
    // Paints the picture at that time. Runs away from the view (paintInOnePass): it reads the
    // drawing's state but touches no widget.
    virtual void paintAt(QPainter& painter, double seconds, bool still,
                         const DrawingColours& colours) const = 0;
    const PhaseLoop& loop() const { return loop_; }
    // The drawing's pictures painted once; used by paintAt alone.
    SpriteCache& sprites() const { return sprites_; }

  private:
    void frame(double seconds);

    PhaseLoop loop_;
    std::function<bool()> reduceMotion_;
    Motion::FrameClock* clock_;
    FrameImage frame_;
    mutable SpriteCache sprites_;
    DrawingColours shownColours_;
    std::vector<long> shownKey_;
    double frameSeconds_ = 0;
    int framesAskedFor_ = 0;
    bool wasStill_ = false;
};

// Scenes: the "9:00" chip fires, three cluttered windows fly into the Dock, a scene rises.
class StagingIllustration final : public LoopingIllustration {
  public:
    StagingIllustration(MainLoop& loop, std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    // Window looks at a time (the still picture's under reduced motion).
    OnboardingArt::WindowLook clutterAt(int i, double seconds) const;
    OnboardingArt::WindowLook sceneAt(int i, double seconds) const;

  protected:
    std::vector<long> frameKey(double seconds) const override;
    void paintAt(QPainter& painter, double seconds, bool still, const DrawingColours& colours) const override;

  private:
    // The looks at a time of the loop; `forever` is the still picture's.
    OnboardingArt::WindowLook clutterLook(int i, double seconds) const;
    OnboardingArt::WindowLook sceneLook(int i, double seconds) const;
    double firedAt(double seconds) const;

    mutable ChipText chipText_;
};

// Snap back: the display is unplugged, the windows heap, it comes back and they snap home.
class SnapBackIllustration final : public LoopingIllustration {
  public:
    SnapBackIllustration(MainLoop& loop, std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    OnboardingArt::WindowLook windowAt(int i, double seconds) const;
    // The status label now, and at a time of the loop.
    OnboardingArt::StatusLabel label() const;
    OnboardingArt::StatusLabel labelAt(double seconds) const;

  protected:
    std::vector<long> frameKey(double seconds) const override;
    void paintAt(QPainter& painter, double seconds, bool still, const DrawingColours& colours) const override;

  private:
    // Window i's look with how far it is in the scene style (0 plain, 1 scene); `forever` is
    // the still picture's time.
    OnboardingArt::WindowLook windowAt(int i, double seconds, double* scene) const;
    double dimmedAt(double seconds) const;
};

// The shield that unlocks when the permission is granted, with a burst of sparks each time it
// turns granted while shown. Its frames come only while a change animates and it can be seen.
class PermissionBadge final : public QWidget {
  public:
    PermissionBadge(MainLoop& loop, bool granted, std::function<bool()> reduceMotion,
                    QWidget* parent = nullptr);
    ~PermissionBadge() override;
    void setGranted(bool granted);

    bool granted() const { return granted_; }
    int burst() const { return burst_; }
    int bounces() const { return bounces_; }
    OnboardingArt::BadgeLook look() const;
    // Moves its animations on (tests).
    void advance(double seconds);
    // A change is animating: its frames are asked for.
    bool isAnimating() const;
    int framesPainted() const { return frame_.paints(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double since(double at) const;
    bool settled() const;

    bool granted_;
    int burst_ = 0;
    int bounces_ = 0;
    std::function<bool()> reduceMotion_;
    Motion::FrameClock* clock_;
    FrameImage frame_;
    DrawingColours shownColours_;
    double grantChangedAt_ = -1e9;
    double burstAt_ = -1e9;
    OnboardingArt::BadgeLook from_;
};

}  // namespace ordalux
