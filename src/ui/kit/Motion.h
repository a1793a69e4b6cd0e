#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QWidget;

namespace ordalux {

// A critically damped spring (no overshoot), given by its response: the period of the
// undamped spring, in seconds.
struct Spring {
    double response;
};

// How a change is animated: a curve over a duration.
struct Animation {
    QEasingCurve curve;
    int milliseconds;
};

// The program's animations and the helpers that run them on widgets. The springs are
// played as an easing curve of fixed length: x(t) = 1 − (1 + ωt)·e^(−ωt), ω = 2π / response,
// run until 99.9 % of the way and scaled so it ends exactly at 1 (about 1.47 × response).
namespace Motion {

inline constexpr Spring standard{0.35};
inline constexpr Spring quick{0.25};
inline constexpr Spring exit{0.2};

QEasingCurve springCurve();
int durationMs(Spring spring);
Animation spring(Spring spring);
// Under the desktop's reduce-motion setting: an ease-out of 0.15 s.
Animation reduced();
// The panels' animation: `reduced()` when reduce motion is on, `standard` otherwise.
Animation panel(bool reduceMotion);

// App-wide: every animation run through these helpers ends at once (tests, and the headless
// run, where nobody watches).
void setInstant(bool instant);
bool instant();

// Fades the widget to an opacity, from wherever it is.
void fadeTo(QWidget* widget, double opacity, const Animation& animation);
// An enter or leave transition: entering shows the widget and fades it in; leaving fades it
// out and then hides it. While it leaves the widget's "leaving" property is true, so a
// fitting size can leave it out. `gone` runs once a leave this call starts has hidden the
// widget (not when the widget was hidden or leaving already, nor when it comes back first).
void setPresent(QWidget* widget, bool present, const Animation& animation, std::function<void()> gone = {});
// Runs `step` with the animation's progress (0 to 1, along its curve) until it ends, then
// `finished`; both at once with the end when animations are instant. Stops with `owner`.
void run(QObject* owner, const Animation& animation, std::function<void(double progress)> step,
         std::function<void()> finished = {});
// The opacity the widget is drawn at now (1 without a fade).
double opacityOf(const QWidget* widget);
bool isLeaving(const QWidget* widget);

}  // namespace Motion

}  // namespace ordalux
