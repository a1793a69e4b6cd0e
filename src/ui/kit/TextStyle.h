#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace ordalux {

// The text styles the views use. Sizes are logical pixels, the sizes a Mac draws these
// styles at, so every measurement of the layouts can stay in the same unit:
//
// | style       | px | weight by default |
// |-------------|----|-------------------|
// | body        | 13 | regular           |
// | callout     | 12 | regular           |
// | subheadline | 11 | regular           |
// | footnote    | 10 | regular           |
// | caption     | 10 | regular           |
// | caption2    | 10 | regular           |
// | headline    | 13 | semibold at least |
// | title3      | 15 | regular           |
// | title2      | 17 | regular           |
enum class TextStyle { body, callout, subheadline, footnote, caption, caption2, headline, title3, title2 };

QFont textFont(TextStyle style, QFont::Weight weight = QFont::Normal);
// The system font at a given size, for symbols sized like text.
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// Foreground styles. Primary is the palette's window text; secondary and tertiary are the
// same colour at 55 % and 30 % (the hierarchical label styles of the desktop); accent and
// destructive are the brand colours.
enum class Foreground { primary, secondary, tertiary, accent, destructive, onAccent };

// The colour of a style for a widget, resolved from the application palette now (never from
// the widget's own palette, which the kit sets from this).
QColor foregroundColor(Foreground style, const QWidget* widget = nullptr);
// The primary colour at an opacity: the fills and strokes of cards, badges and rows.
QColor primaryAt(double opacity, const QWidget* widget = nullptr);

}  // namespace ordalux
