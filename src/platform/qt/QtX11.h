#pragma once

#include <QMargins>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QPoint;
class QRect;
class QWindow;

// What the program's Qt windows ask of the X server themselves, over Qt's own connection to it,
// where Qt has no call of its own. Off X11 (another Qt platform) each does nothing.
namespace ordalux::QtX11 {

// Whether Qt draws on an X server.
bool active();

// The server's atom of that name; 0 (None) off X11 or when the server does not answer.
std::uint32_t atom(std::string_view name);

// Hands a drag of `window` to the window manager's move as though it had begun at `pressedAt`
// (global, in Qt's coordinates): the point that was pressed stays under the pointer from the
// manager's first step on. False off X11 or when the window manager takes no such move.
bool startWindowManagerMove(QWindow* window, QPoint pressedAt);

// The frame the window manager says it has put round `window` now (_NET_FRAME_EXTENTS), in Qt's
// units at the window's scale; none off X11 or where it says nothing. Qt refreshes its own idea of
// the frame only when the window is moved or resized, so it may still hold one from a moment the
// window had none.
std::optional<QMargins> frameExtents(QWindow* window);

// Where the X server has `window`'s own area now (Qt's global coordinates, Qt's units at the
// window's scale); none off X11 or when the server does not answer. Qt's idea of the place follows
// the window manager's notices as they reach it, one of an earlier move possibly after the program
// has asked for a later one.
std::optional<QRect> areaNow(QWindow* window);

// Asks the server to say when `window` becomes covered whole by other windows, or no longer
// (Qt keeps such a window exposed: it never asks); `changed` hears each answer with the window.
// A window already watched keeps its first listener.
void watchFullyObscured(QWindow* window, std::function<void(QWindow*, bool fullyObscured)> changed);

}  // namespace ordalux::QtX11
