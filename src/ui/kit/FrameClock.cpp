#include "ui/kit/FrameClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "platform/qt/QtX11.h"
#include "ui/kit/Motion.h"

namespace ordalux::Motion {

namespace {

// A display that tells no refresh rate is taken for the common one.
constexpr double defaultRefreshRate = 60.0;

// On X11 a window covered whole by others still counts as exposed for Qt, which never asks
// the server about it. The first clock of a window asks the server to say so; its last answer
// is kept on the window, and the window's clocks hear of each change through an event of their own.
constexpr const char* fullyObscuredProperty = "ordaluxFullyObscured";

QEvent::Type obscuredChangedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

FrameClock::FrameClock(MainLoop& loop, QWidget* drawing, std::function<void(double)> onFrame)
    : QObject(drawing), loop_(loop), drawing_(drawing), onFrame_(std::move(onFrame)) {
    drawing_->installEventFilter(this);
}

FrameClock::~FrameClock() {
    ticker_.cancel();
    QObject::disconnect(screenConnection_);
}

void FrameClock::setFullyObscured(QWindow* window, bool obscured) {
    if (window->property(fullyObscuredProperty).toBool() == obscured) return;
    window->setProperty(fullyObscuredProperty, obscured);
    QEvent changed(obscuredChangedEvent());
    QCoreApplication::sendEvent(window, &changed);
}

bool FrameClock::canBeSeen(const QWidget* drawing) {
    if (!drawing || !drawing->isVisible()) return false;
    const QWidget* window = drawing->window();
    if (window->isMinimized()) return false;
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && !handle->property(fullyObscuredProperty).toBool();
}

void FrameClock::start() {
    if (running_ || Motion::instant()) return;
    running_ = true;
    watchWindow();
    follow();
}

void FrameClock::stop() {
    if (!running_) return;
    offset_ = seconds();
    running_ = false;
    ticker_.cancel();
}

void FrameClock::reset() {
    offset_ = 0;
    tickingSince_ = loop_.now();
}

void FrameClock::advance(double s) {
    offset_ += s;
    if (onFrame_) onFrame_(seconds());
}

double FrameClock::seconds() const {
    return offset_ + (isTicking() ? toSeconds(loop_.now() - tickingSince_) : 0.0);
}

Duration FrameClock::frameInterval() const {
    const QScreen* screen = drawing_->screen();
    double rate = screen ? screen->refreshRate() : defaultRefreshRate;
    if (!std::isfinite(rate) || rate < 1) rate = defaultRefreshRate;
    // Whole milliseconds, rounded up: never more frames than the display shows.
    return std::chrono::ceil<std::chrono::milliseconds>(Duration{static_cast<std::int64_t>(1e9 / rate)});
}

void FrameClock::follow() {
    const bool tick = running_ && canBeSeen(drawing_);
    if (tick && ticker_.isActive() && frameInterval() == interval_) return;
    if (!tick) {
        if (ticker_.isActive()) {
            // Out of sight: the time stands still where it was.
            offset_ = seconds();
            ticker_.cancel();
        }
        return;
    }
    if (ticker_.isActive()) {
        // The drawing went to a display of another rate: the same time, at the new beat.
        offset_ = seconds();
        ticker_.cancel();
    }
    interval_ = frameInterval();
    tickingSince_ = loop_.now();
    ticker_ = loop_.every(interval_, Duration{0}, [this] {
        if (onFrame_) onFrame_(seconds());
    });
}

void FrameClock::watchWindow() {
    QWidget* window = drawing_->window();
    if (window != window_) {
        // The drawing's own events are watched from the start.
        if (window_ && window_ != drawing_) window_->removeEventFilter(this);
        window_ = window;
        if (window_ != drawing_) window_->installEventFilter(this);
    }
    QWindow* handle = window->windowHandle();
    if (handle == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    QObject::disconnect(screenConnection_);
    handle_ = handle;
    if (!handle_) return;
    handle_->installEventFilter(this);
    screenConnection_ = connect(handle_, &QWindow::screenChanged, this, [this] { follow(); });
    QtX11::watchFullyObscured(handle_, &FrameClock::setFullyObscured);
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    if (!running_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Expose:
            // The window's exposure is up to date when its expose event comes.
            follow();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::WindowStateChange:
        case QEvent::PlatformSurface:
            // Again once the change is done: the widget's own handling of it comes first.
            watchWindow();
            follow();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!running_) return;
                    watchWindow();
                    follow();
                },
                Qt::QueuedConnection);
            break;
        default:
            if (event->type() == obscuredChangedEvent()) follow();
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ordalux::Motion
