#pragma once

#include <QObject>

#include <QElapsedTimer>
#include <functional>

class QTimer;

namespace ordalux::Motion {

// A spring given by its response (the period of the undamped spring, in seconds) and its
// damping fraction: 1 settles without overshoot, below 1 it overshoots and rings.
struct DampedSpring {
    double response;
    double damping = 1.0;
};

// How far along the spring is after `seconds`, from 0 towards 1 (past 1 while it overshoots).
double springAt(DampedSpring spring, double seconds);
// How long it takes to settle within 0.1 % of its end; the critically damped springs of
// Motion.h use the same measure.
double springSeconds(DampedSpring spring);

// The time an animated drawing is at: seconds since it started, ticking with the screen's
// frames. It does not tick while animations are instant (tests, the headless run); a test moves
// it with advance() instead.
class AnimationClock final : public QObject {
  public:
    explicit AnimationClock(std::function<void(double seconds)> onTick, QObject* parent = nullptr);
    void start();
    void stop();
    bool isRunning() const;
    void advance(double seconds);
    // Back to 0 (a loop that starts afresh); keeps running when it ran.
    void reset();
    double seconds() const { return offset_ + (running_ ? elapsed_.elapsed() / 1000.0 : 0.0); }

  private:
    std::function<void(double)> onTick_;
    QTimer* timer_;
    QElapsedTimer elapsed_;
    double offset_ = 0;
    bool running_ = false;
};

}  // namespace ordalux::Motion
