#pragma once

#include <QPoint>

class QWidget;

namespace ordalux {

// Hands a drag of the window to the window manager's move, as though it had begun at
// `pressedAt` (global): the point that was pressed stays under the pointer from the manager's
// first step on, even though the drag is told from a click only once the pointer is a little
// way off. False when no window manager takes such a move (the caller then moves the window).
bool startWindowManagerMove(QWidget* window, QPoint pressedAt);

}  // namespace ordalux
