#include "ui/kit/PaneParts.h"

#include "ui/kit/Brand.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

QColor confirmationGreen() {
    return currentAppearance() == Appearance::dark ? QColor(48, 209, 88) : QColor(40, 167, 69);
}

QColor warningYellow() {
    return currentAppearance() == Appearance::dark ? QColor(255, 214, 10) : QColor(230, 170, 0);
}

StyledLabel* wrappingLabel(const QString& text, TextStyle style, Foreground foreground) {
    auto* label = new StyledLabel(text, textFont(style), foreground);
    label->setWrapping(true);
    return label;
}

}  // namespace ordalux
