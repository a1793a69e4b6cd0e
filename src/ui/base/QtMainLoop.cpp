#include "ui/base/QtMainLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <thread>
#include <vector>

namespace ordalux {

namespace {

// Qt timers count whole milliseconds; round up so a block never runs before its delay.
std::chrono::milliseconds toTimerInterval(Duration d) {
    if (d <= Duration::zero()) return std::chrono::milliseconds{0};
    return std::chrono::ceil<std::chrono::milliseconds>(d);
}

// Qt's coarse timers may fire up to 5% of the interval late; use them when the caller
// allows that much, so idle timers can be batched with others.
Qt::TimerType timerTypeFor(Duration interval, Duration tolerance) {
    return tolerance * 20 >= interval ? Qt::CoarseTimer : Qt::PreciseTimer;
}

}  // namespace

QtMainLoop::QtMainLoop() : context_(std::make_unique<QObject>()), start_(std::chrono::steady_clock::now()) {}

QtMainLoop::~QtMainLoop() {
    destroyLiveTasks();
    context_.reset();
}

Duration QtMainLoop::now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

Date QtMainLoop::wallNow() const { return currentDate(); }

void QtMainLoop::post(std::function<void()> block) {
    // Queued invocation is safe from any thread and runs on the context's (main) thread.
    QMetaObject::invokeMethod(
        context_.get(), [block = std::move(block)] { block(); }, Qt::QueuedConnection);
}

TimerHandle QtMainLoop::after(Duration delay, std::function<void()> block) {
    auto state = std::make_shared<TimerHandle::State>();
    auto* timer = new QTimer(context_.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, block = std::move(block)] {
        timer->deleteLater();
        if (state->cancelled) return;
        state->fired = true;
        block();
    });
    state->onCancel = [timer = QPointer<QTimer>(timer)] {
        if (timer) timer->deleteLater();
    };
    timer->start(toTimerInterval(delay));
    return TimerHandle(state);
}

TimerHandle QtMainLoop::every(Duration interval, Duration tolerance, std::function<void()> block) {
    auto state = std::make_shared<TimerHandle::State>();
    state->repeating = true;
    auto* timer = new QTimer(context_.get());
    timer->setTimerType(timerTypeFor(interval, tolerance));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, block = std::move(block)] {
        if (state->cancelled) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        block();
    });
    state->onCancel = [timer = QPointer<QTimer>(timer)] {
        if (timer) timer->deleteLater();
    };
    timer->start(std::max(toTimerInterval(interval), std::chrono::milliseconds{1}));
    return TimerHandle(state);
}

void QtMainLoop::sleepBlocking(Duration d) {
    if (d > Duration::zero()) std::this_thread::sleep_for(d);
}

TimerHandle QtMainLoop::watchReadable(int fd, std::function<void()> block) {
    auto state = std::make_shared<TimerHandle::State>();
    state->repeating = true;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, context_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, state, block = std::move(block)] {
                         if (state->cancelled) {
                             notifier->setEnabled(false);
                             notifier->deleteLater();
                             return;
                         }
                         block();
                     });
    state->onCancel = [notifier = QPointer<QSocketNotifier>(notifier)] {
        if (!notifier) return;
        notifier->setEnabled(false);
        notifier->deleteLater();
    };
    return TimerHandle(state);
}

void QtMainLoop::dropPendingBlocks() {
    // The context itself stays: other threads may be posting to it right now (Qt's posted-event
    // list takes its own lock). A block posted after this runs as any later one does.
    QCoreApplication::removePostedEvents(context_.get());
    // Guarded: what a dropped block holds may take a sibling with it as it goes.
    const QObjectList children = context_->children();
    std::vector<QPointer<QObject>> timersAndNotifiers(children.begin(), children.end());
    for (const QPointer<QObject>& child : timersAndNotifiers) delete child.data();
}

std::size_t QtMainLoop::pendingCount() const { return static_cast<std::size_t>(context_->children().size()); }

}  // namespace ordalux
