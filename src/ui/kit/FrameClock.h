#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/async/MainLoop.h"

class QWidget;
class QWindow;

namespace ordalux::Motion {

// The time an animated drawing is at, and the beat of its frames. Its seconds count on the
// program's main loop from the start; it ticks once per frame of the display the drawing is on
// (at that display's refresh rate), and only while the drawing can be seen: shown, its window
// exposed and not minimised (so not on another workspace either) and, on X11, not covered
// whole. While it cannot be seen its time stands still and nothing wakes the program. It does
// not run while animations are instant (tests of the views, the headless run): advance() moves
// it instead.
class FrameClock final : public QObject {
  public:
    FrameClock(MainLoop& loop, QWidget* drawing, std::function<void(double seconds)> onFrame);
    ~FrameClock() override;
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    void start();
    void stop();
    bool isRunning() const { return running_; }
    // Running and seen: the frames come.
    bool isTicking() const { return ticker_.isActive(); }
    // Back to 0 (a loop that starts afresh); keeps running when it ran.
    void reset();
    // Moves the time on and draws that frame.
    void advance(double seconds);
    double seconds() const;
    // One frame of the drawing's display.
    Duration frameInterval() const;

    // Whether the drawing can be seen now (see above).
    static bool canBeSeen(const QWidget* drawing);
    // Marks a window as covered whole by others, or no longer, as the X server reports it; the
    // clocks of its drawings follow.
    static void setFullyObscured(QWindow* window, bool obscured);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void watchWindow();

    MainLoop& loop_;
    QWidget* drawing_;
    std::function<void(double)> onFrame_;
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    QMetaObject::Connection screenConnection_;
    TimerHandle ticker_;
    Duration interval_{0};
    Duration tickingSince_{0};
    double offset_ = 0;
    bool running_ = false;
};

}  // namespace ordalux::Motion
