#include "ui/kit/WindowManagerMove.h"

#include <QWidget>
#include <QWindow>

#include "platform/qt/QtX11.h"

namespace ordalux {

bool startWindowManagerMove(QWidget* window, QPoint pressedAt) {
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    if (!QtX11::active()) return handle->startSystemMove();
    // Qt's own system move names the pointer's place when it is asked, which is already past
    // the press: the window would lag the pointer by that much for the whole drag.
    return QtX11::startWindowManagerMove(handle, pressedAt);
}

}  // namespace ordalux
