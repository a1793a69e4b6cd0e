#pragma once

#include <QColor>
#include <QString>

#include "ui/kit/TextStyle.h"

class QWidget;

namespace ordalux {

class StyledLabel;

// Small pieces the Settings panes share.

// The green of a confirmation and the yellow of a warning mark, for the current appearance.
QColor confirmationGreen();
QColor warningYellow();
// A label that wraps and grows, in the given styles.
StyledLabel* wrappingLabel(const QString& text, TextStyle style, Foreground foreground = Foreground::primary);

}  // namespace ordalux
