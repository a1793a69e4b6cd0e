#include "ui/kit/PushButton.h"

#include <QFontMetrics>

#include <algorithm>

#include "ui/kit/TextStyle.h"

namespace ordalux {

PushButton::PushButton(const QString& title, int padding, QWidget* parent)
    : QPushButton(title, parent), padding_(padding) {
    setFocusPolicy(Qt::TabFocus);
}

QSize PushButton::sizeHint() const {
    QSize size = QPushButton::sizeHint();
    int content = QFontMetrics(font()).horizontalAdvance(text());
    if (!icon().isNull()) content += iconSize().width() + 4;
    // The style's frame is drawn inside the edge: one more pixel each side keeps the text off it.
    size.setWidth(std::max(size.width(), content + 2 * (padding_ + 1)));
    return size;
}

QSize PushButton::minimumSizeHint() const {
    QSize size = QPushButton::minimumSizeHint();
    size.setWidth(std::max(size.width(), sizeHint().width()));
    return size;
}

QPushButton* pushButton(const QString& title) {
    auto* button = new PushButton(title);
    button->setFont(textFont(TextStyle::body));
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QPushButton* smallPushButton(const QString& title) {
    auto* button = new PushButton(title, PushButton::smallPadding);
    button->setFont(textFont(TextStyle::subheadline));
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace ordalux
