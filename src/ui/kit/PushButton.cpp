#include "ui/kit/PushButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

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
    if (!shortens_) {
        size.setWidth(std::max(size.width(), sizeHint().width()));
        return size;
    }
    // Its first word and the ellipsis.
    const QString least = text().section(u' ', 0, 0, QString::SectionSkipEmpty) + QChar(0x2026);
    int content = QFontMetrics(font()).horizontalAdvance(least);
    if (!icon().isNull()) content += iconSize().width() + 4;
    size.setWidth(std::min(sizeHint().width(), content + 2 * (padding_ + 1)));
    return size;
}

void PushButton::setTitleShortens(bool shortens) {
    shortens_ = shortens;
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(shortens ? QSizePolicy::Maximum : QSizePolicy::Fixed);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int PushButton::titleRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    int room = std::min(style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width(),
                        width() - 2 * (padding_ + 1));
    if (!icon().isNull()) room -= iconSize().width() + 4;
    return room;
}

QString PushButton::shownTitle() const {
    if (!shortens_) return text();
    const QFontMetrics metrics(font());
    const int room = titleRoom();
    // Measured as the size it asks for is: a button given that size shows its whole title.
    if (metrics.horizontalAdvance(text()) <= room) return text();
    return metrics.elidedText(text(), Qt::ElideRight, room);
}

void PushButton::paintEvent(QPaintEvent* event) {
    if (!shortens_) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownTitle();
    painter.drawControl(QStyle::CE_PushButton, option);
}

PushButton* pushButton(const QString& title) {
    auto* button = new PushButton(title);
    button->setFont(textFont(TextStyle::body));
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

PushButton* smallPushButton(const QString& title) {
    auto* button = new PushButton(title, PushButton::smallPadding);
    button->setFont(textFont(TextStyle::subheadline));
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

}  // namespace ordalux
