#include "ui/shell/QtApplication.h"

#include <QApplication>
#include <QWidget>

#include "core/base/AppLog.h"

namespace ordalux {

void QtApplication::setActivationPolicy(ActivationPolicy policy) {
    if (policy_ == policy) return;
    policy_ = policy;
    AppLog::shared().log(std::string("menu bar: activation policy ") +
                         (policy == ActivationPolicy::regular ? "regular" : "accessory") +
                         " (no Dock on this desktop)");
}

void QtApplication::activate(bool) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        window->raise();
        window->activateWindow();
    }
}

void QtApplication::terminate() {
    // Queued, so a quit asked from inside a click finishes that click first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace ordalux
