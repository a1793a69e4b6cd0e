#include "ui/kit/PaneControls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "ui/kit/Symbol.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

AddRowButton::AddRowButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("plus"), 11, Foreground::accent, QFont::DemiBold, this), 0,
                   Qt::AlignVCenter);
    row->addWidget(new StyledLabel(text, textFont(TextStyle::body, QFont::Medium), Foreground::accent, this),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize AddRowButton::sizeHint() const { return layout()->sizeHint(); }

std::optional<focusring::Outline> AddRowButton::focusOutline() const {
    QRect content;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) content |= child->geometry();
    if (content.isEmpty()) content = rect();
    return focusring::Outline{QRectF(content).adjusted(-4, -2, 4, 2), 4};
}

void AddRowButton::paintEvent(QPaintEvent*) {
    if (!isDown()) return;
    QPainter painter(this);
    painter.fillRect(rect(), primaryAt(0.04, this));
}

LabelledSwitch::LabelledSwitch(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    toggle_ = new ToggleSwitch(this);
    toggle_->setAccessibleName(text);
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    row->addWidget(new StyledLabel(text, textFont(TextStyle::subheadline), Foreground::secondary, this), 0,
                   Qt::AlignVCenter);
}

QString ShorteningComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int room = field.width();
    if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(option.currentText) <= room) return option.currentText;
    return metrics.elidedText(option.currentText, Qt::ElideRight, room);
}

void ShorteningComboBox::paintEvent(QPaintEvent*) {
    // As the combo box paints itself, with the chosen item cut to its field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace ordalux
