#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace ordalux {

// Whether the desktop draws light or dark. Qt 6.4 has no colour-scheme query, so the kit
// reads it from the palette: a window colour darker than mid-grey counts as dark.
enum class Appearance { light, dark };

Appearance appearanceOf(const QPalette& palette);
// The appearance of the application palette now.
Appearance currentAppearance();

// The program's own colours and fonts. The colours are asked for at paint time, so a widget
// that repaints after a palette change draws the other set without being made again.
namespace brand {

QColor accent(Appearance appearance);
QColor accentDim(Appearance appearance);
inline QColor accent() { return accent(currentAppearance()); }
inline QColor accentDim() { return accentDim(currentAppearance()); }
// The red of destructive actions.
QColor destructive(Appearance appearance);

// 11 px medium and regular in the system's fixed-pitch family (DejaVu Sans Mono where the
// desktop names none).
QFont keycapFont();
QFont dataFont();

}  // namespace brand

}  // namespace ordalux
