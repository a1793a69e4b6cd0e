#pragma once

#include <cstddef>
#include <functional>

class QWidget;
class QRect;

namespace ordalux {

// Rounded windows with and without a compositing manager. With one, a translucent window is
// drawn over what is behind it; without one (many X11 desktops), its transparent pixels show
// black, so the window is shaped to its rounded outline instead and leaves out what only
// shows through transparency (a shadow's margin, a fade).
namespace WindowShape {

// Whether transparent parts of windows show what is behind them. The composition sets where the
// answer comes from (the X server's compositor selection); without a source, a compositor is
// assumed (Wayland, the offscreen platform).
void setCompositingSource(std::function<bool()> source);
// The same for the X server's answer, which counts only for windows Qt shows on X11.
void setX11CompositingSource(std::function<bool()> source);
bool compositing();

// Shapes the window to the rounded rectangle `outline` (in its own coordinates) without a
// compositor; removes any shape with one. Windows made through `follow` are shaped again when
// the compositor comes or goes.
void shape(QWidget* window, const QRect& outline, int radius);
// Shapes the window to the rounded rectangle `outline` with a compositor too, for windows that
// draw only part of themselves (overlays): a compositor that draws its own shadow or dims
// under a window then does so only under the drawn part, never under the clear rest. With a
// compositor the shape takes one pixel more all round, so the smoothed edge stays smooth.
void shapeToDrawing(QWidget* window, const QRect& outline, int radius);
// Calls `reshape` now and again whenever the compositor comes or goes, while `window` lives.
void follow(QWidget* window, std::function<void()> reshape);
// Tells every followed window that the compositor came or went.
void compositingChanged();
// How many windows are followed (gone ones not yet dropped included).
std::size_t followerCount();

}  // namespace WindowShape

}  // namespace ordalux
