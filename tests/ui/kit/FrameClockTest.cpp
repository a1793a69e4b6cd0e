#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/FrameImage.h"
#include "ui/kit/Motion.h"

namespace ordalux {
namespace {

using Motion::FrameClock;

// A window with a drawing in it, timed by a frame clock on the virtual clock.
class FrameClockTest : public ::testing::Test {
  protected:
    FrameClockTest() {
        window.resize(200, 100);
        drawing = new QWidget(&window);
        drawing->resize(100, 50);
        clock = new FrameClock(loop, drawing, [this](double s) {
            ++frames;
            last = s;
        });
        window.show();
        QCoreApplication::processEvents();  // the window is exposed
    }
    ~FrameClockTest() override { QCoreApplication::processEvents(); }

    // Frames over a span of virtual time, the view's events handled as they come.
    int framesOver(double seconds) {
        const int before = frames;
        const Duration end = loop.now() + ordalux::seconds(seconds);
        while (loop.now() < end) {
            loop.advance(std::min(Duration{std::chrono::milliseconds{4}}, end - loop.now()));
            QCoreApplication::processEvents();
        }
        return frames - before;
    }

    ManualMainLoop loop;
    QWidget window;
    QWidget* drawing = nullptr;
    FrameClock* clock = nullptr;
    int frames = 0;
    double last = 0;
};

TEST_F(FrameClockTest, TicksOncePerFrameOfItsDisplay) {
    ASSERT_TRUE(FrameClock::canBeSeen(drawing));
    double rate = drawing->screen()->refreshRate();
    if (rate < 1) rate = 60;
    const auto interval = std::chrono::ceil<std::chrono::milliseconds>(ordalux::seconds(1.0 / rate));
    EXPECT_EQ(clock->frameInterval(), interval);
    EXPECT_EQ(framesOver(1), 0) << "nothing before it starts";

    clock->start();
    EXPECT_TRUE(clock->isTicking());
    const int ticks = framesOver(1);
    EXPECT_LE(ticks, static_cast<int>(rate)) << "never more frames than the display shows";
    EXPECT_EQ(ticks, static_cast<int>(std::chrono::milliseconds{1000} / interval));
    EXPECT_NEAR(clock->seconds(), 1.0, 1e-9);
    EXPECT_NEAR(last, toSeconds(interval * ticks), 1e-9);

    clock->stop();
    EXPECT_EQ(framesOver(1), 0);
    EXPECT_NEAR(clock->seconds(), 1.0, 1e-9) << "stopped, its time stands still";
}

// Out of sight, no frame wakes the program and the drawing's time stands still; back in
// sight, it goes on from there.
TEST_F(FrameClockTest, NoFramesWhileTheDrawingCannotBeSeen) {
    clock->start();
    EXPECT_GT(framesOver(0.5), 0);
    struct Case {
        const char* what;
        std::function<void()> away;
        std::function<void()> back;
    };
    const Case cases[] = {
        {"the drawing hidden", [&] { drawing->hide(); }, [&] { drawing->show(); }},
        {"the window hidden", [&] { window.hide(); }, [&] { window.show(); }},
        {"the window minimised", [&] { window.setWindowState(Qt::WindowMinimized); },
         [&] { window.setWindowState(Qt::WindowNoState); }},
        {"the window covered whole", [&] { FrameClock::setFullyObscured(window.windowHandle(), true); },
         [&] { FrameClock::setFullyObscured(window.windowHandle(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.away();
        QCoreApplication::processEvents();
        EXPECT_FALSE(FrameClock::canBeSeen(drawing));
        EXPECT_FALSE(clock->isTicking());
        const double at = clock->seconds();
        EXPECT_EQ(framesOver(2), 0);
        EXPECT_EQ(clock->seconds(), at);
        c.back();
        QCoreApplication::processEvents();
        EXPECT_TRUE(FrameClock::canBeSeen(drawing));
        EXPECT_TRUE(clock->isTicking());
        EXPECT_GT(framesOver(0.5), 25);
        EXPECT_NEAR(clock->seconds(), at + 0.5, 1e-9);
    }
}

// Instant animations (the view tests, the headless run) keep the clock still: advance() moves it.
TEST_F(FrameClockTest, UnderInstantAnimationsOnlyAdvanceMovesIt) {
    Motion::setInstant(true);
    clock->start();
    Motion::setInstant(false);
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(framesOver(1), 0);
    clock->advance(0.25);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(last, 0.25);
    clock->reset();
    EXPECT_EQ(clock->seconds(), 0);
}

// A picture is painted once, in one pass on one of Qt's pool threads, and kept until it is
// out of date or the widget's size changes.
TEST(FrameImageTest, PaintsOnAPoolThreadOnlyWhenOutOfDate) {
    QWidget widget;
    widget.resize(60, 40);
    FrameImage frame;
    QImage target(60, 40, QImage::Format_ARGB32_Premultiplied);
    bool onPool = false;
    auto paint = [&](QPainter& p) {
        onPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
        p.fillRect(QRect(0, 0, 60, 40), Qt::red);
    };
    auto draw = [&] {
        QPainter onto(&target);
        frame.draw(&widget, onto, paint);
    };
    draw();
    EXPECT_EQ(frame.paints(), 1);
    EXPECT_TRUE(onPool);
    EXPECT_EQ(target.pixelColor(30, 20), QColor(Qt::red));
    draw();
    EXPECT_EQ(frame.paints(), 1);
    frame.invalidate();
    draw();
    EXPECT_EQ(frame.paints(), 2);
    widget.resize(80, 40);
    draw();
    EXPECT_EQ(frame.paints(), 3);
}

}  // namespace
}  // namespace ordalux
