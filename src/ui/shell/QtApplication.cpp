#include "ui/shell/QtApplication.h"

#include <QApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QWidget>

#include "core/base/AppLog.h"
#include "ui/kit/FocusRing.h"

namespace ordalux {

// Sees each top-level window of the program as the program shows it: its native window exists
// then and is not mapped yet, so its task-bar state is in place before the window manager reads
// it. A window the window system shows again by itself (from its icon) is the manager's already.
class QtApplication::ShowWatcher final : public QObject {
  public:
    explicit ShowWatcher(QtApplication& owner) : owner_(owner) {}

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && owner_.presence_.beforeMap && owner_.policy_)
                owner_.presence_.beforeMap(static_cast<std::uintptr_t>(widget->winId()),
                                           *owner_.policy_ == ActivationPolicy::regular);
        }
        return false;
    }

  private:
    QtApplication& owner_;
};

QtApplication::QtApplication() {
    // The style and the icons keep what they drew in Qt's pixmap cache, which desktops with
    // many windows may fill to ten megabytes; this program's few windows need far less, and
    // over a long session the cache would otherwise fill to its limit and stay there.
    QPixmapCache::setCacheLimit(pixmapCacheKiB);
    focusring::install();
}

QtApplication::~QtApplication() {
    if (watcher_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(watcher_.get());
}

void QtApplication::setTaskbarPresence(TaskbarPresence presence) {
    presence_ = std::move(presence);
    if (presence_.beforeMap && !watcher_ && QCoreApplication::instance()) {
        watcher_ = std::make_unique<ShowWatcher>(*this);
        QCoreApplication::instance()->installEventFilter(watcher_.get());
    }
    applyPresence();
}

void QtApplication::applyPresence() {
    if (!presence_.apply || !policy_) return;
    const bool shown = *policy_ == ActivationPolicy::regular;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_WState_Created) && window->internalWinId())
            presence_.apply(static_cast<std::uintptr_t>(window->internalWinId()), shown);
}

void QtApplication::setActivationPolicy(ActivationPolicy policy) {
    if (policy_ == policy) return;
    policy_ = policy;
    applyPresence();
    // With a task bar to show in (X11), the line speaks of it, as the Layouts window's switch does.
    const std::string policyName = policy == ActivationPolicy::regular ? "regular" : "accessory";
    if (presence_.apply)
        AppLog::shared().log("task bar: activation policy " + policyName +
                             (policy == ActivationPolicy::regular ? " (shown in the task bar)"
                                                                  : " (kept out of the task bar)"));
    else
        AppLog::shared().log("menu bar: activation policy " + policyName + " (no Dock on this desktop)");
}

void QtApplication::activate(bool) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        window->raise();
        window->activateWindow();
    }
}

void QtApplication::activateWindow(ProgramWindow window, bool ignoringOtherApps) {
    QWidget* shown = QWidget::find(static_cast<WId>(window));
    if (!shown || !shown->window()->isVisible()) {
        activate(ignoringOtherApps);
        return;
    }
    shown->window()->raise();
    shown->window()->activateWindow();
}

void QtApplication::terminate() {
    // Queued, so a quit asked from inside a click finishes that click first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace ordalux
