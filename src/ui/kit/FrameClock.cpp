#include "ui/kit/FrameClock.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "ui/kit/Motion.h"

namespace ordalux::Motion {

namespace {

// A display that tells no refresh rate is taken for the common one.
constexpr double defaultRefreshRate = 60.0;

// On X11 a window covered whole by others still counts as exposed for Qt, which never asks
// the server about it. The server says so only to a client that selects visibility changes on
// the window: the first clock of a window asks for them, and this filter keeps the last answer
// on the window and tells its watchers through an event of its own.
constexpr const char* fullyObscuredProperty = "ordaluxFullyObscured";

QEvent::Type obscuredChangedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class X11Occlusion final : public QAbstractNativeEventFilter {
  public:
    static void watch(QWindow* window) {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection() || !window->handle()) return;
        static X11Occlusion* filter = [] {
            auto* made = new X11Occlusion;  // lives as long as the process
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        filter->add(x11->connection(), window);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
        const auto found = windows_.find(visibility->window);
        if (found != windows_.end() && found->second)
            FrameClock::setFullyObscured(found->second, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
        return false;  // Qt has no use for it, but others may
    }

  private:
    void add(xcb_connection_t* connection, QWindow* window) {
        std::erase_if(windows_, [](const auto& entry) { return entry.second.isNull(); });
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (windows_.contains(id)) return;
        windows_[id] = window;
        // Added to what Qt selected, which stays as it was.
        auto* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
        if (!attributes) return;
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }

    std::map<xcb_window_t, QPointer<QWindow>> windows_;
};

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
    if (QGuiApplication::platformName() == QLatin1String("xcb")) X11Occlusion::watch(handle_);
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
