#include "ui/kit/Widgets.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

#include "ui/kit/Brand.h"

namespace ordalux {

HorizontalStrip::HorizontalStrip(QWidget* parent) : QScrollArea(parent) {
    // Tab goes to the items, never to the strip around them (a stop that shows nothing).
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
}

void HorizontalStrip::holdRow(QWidget* row) {
    if (QLayout* layout = row->layout()) {
        QWidget* first = nullptr;
        QWidget* last = nullptr;
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget()) {
                if (!first) first = w;
                last = w;
            }
        QMargins margins = layout->contentsMargins();
        if (first) margins.setLeft(std::max(margins.left(), focusring::reachPast(*first).left()));
        if (last) margins.setRight(std::max(margins.right(), focusring::reachPast(*last).right()));
        layout->setContentsMargins(margins);
    }
    setWidget(row);
    setFixedHeight(row->sizeHint().height());
}

QSize ScrollContent::minimumSizeHint() const {
    const QSize least = QWidget::minimumSizeHint();
    // Without a height for a width, the layout's minimum is all the area has to go by.
    return hasHeightForWidth() ? QSize(least.width(), 0) : least;
}

PaneScroll::PaneScroll(QWidget* pane) : QScrollArea(pane) {
    // Tab goes to the pane's controls, never to the page around them (a stop that shows nothing).
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    // A refresh asked for from the page (a switch flipped near its end) must not send it to the
    // top: the new content is laid out after the refresh, so the place is taken back as it grows.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (!keptPlace_) return;
        const int place = *keptPlace_;
        placing_ = true;
        bar->setValue(std::min(place, maximum));
        placing_ = false;
        if (maximum >= place) keptPlace_.reset();
    });
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!placing_) keptPlace_.reset();
    });
}

QVBoxLayout* PaneScroll::freshContent() {
    const int place = verticalScrollBar()->value();
    keptPlace_.reset();
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* content = new ScrollContent;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    setWidget(content);
    // Set once the empty content is in: the page is at its top only until the new one grows.
    if (place > 0) keptPlace_ = place;
    return stack;
}

bool PaneScroll::focusNextPrevChild(bool next) {
    // Qt's scroll area brings the control that Tab reaches into view sideways too; the page never
    // scrolls sideways (it has no bar for it), only up and down.
    QScrollBar* across = horizontalScrollBar();
    const int was = across->value();
    const bool moved = QScrollArea::focusNextPrevChild(next);
    across->setValue(was);
    return moved;
}

bool HorizontalStrip::focusNextPrevChild(bool next) {
    if (!QWidget::focusNextPrevChild(next)) return false;
    // Qt's scroll area scrolls to the item that had the focus last also when Tab took the focus
    // out of the strip: the strip would stay at that item (its end, after the last).
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        ensureWidgetVisible(focus);
    return true;
}

void HorizontalStrip::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = horizontalScrollBar();
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    // A sideways gesture (a touchpad's) scrolls as it is; an upright one turns into sideways.
    const int along = std::abs(delta.x()) >= std::abs(delta.y()) ? delta.x() : delta.y();
    const bool canMove = along > 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
    if (along == 0 || !canMove) {
        event->ignore();
        return;
    }
    // A wheel notch (120) moves as far as three lines of a list.
    const int step = event->pixelDelta().isNull() ? along * bar->singleStep() * 3 / 120 : along;
    bar->setValue(bar->value() - (step == 0 ? (along > 0 ? 1 : -1) : step));
    event->accept();
}

namespace {

bool isPaletteEvent(const QEvent* event) {
    return event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange ||
           event->type() == QEvent::StyleChange;
}

// Sets the widget's text colour (and only that), leaving every other role to its parents.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    if (palette.color(QPalette::WindowText) == color &&
        palette.isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

// The rounded shape the kit fills and strokes; a plain radius stands for the desktop's
// continuous corners.
void paintRoundedFill(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                      const QColor& stroke) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (stroke.isValid()) {
        // Inside the edge: inset by half the line width.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(stroke, 1.0));
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
}

}  // namespace

// ---- StyledLabel

StyledLabel::StyledLabel(const QString& text, QFont font, Foreground foreground, QWidget* parent)
    : QLabel(text, parent), foreground_(foreground), fullText_(text) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    applyColor();
}

void StyledLabel::setForeground(Foreground foreground) {
    foreground_ = foreground;
    applyColor();
}

void StyledLabel::setTextOpacity(double opacity) {
    opacity_ = opacity;
    applyColor();
}

void StyledLabel::setWrapping(bool wraps) {
    setWordWrap(wraps);
    if (!wraps) return;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);  // the label's own height-for-width, which a new policy would drop
    setSizePolicy(policy);
}

void StyledLabel::setSingleLine(bool singleLine, bool asksForItsText) {
    singleLine_ = singleLine;
    setWordWrap(false);
    setSizePolicy(singleLine && !asksForItsText ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                  QSizePolicy::Fixed);
    elide();
}

void StyledLabel::setFullText(const QString& text) {
    fullText_ = text;
    if (singleLine_) {
        elide();
        updateGeometry();  // the width it asks for is the whole text's
    } else {
        setText(text);
    }
}

QSize StyledLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (!singleLine_) return hint;
    // The whole text's width, not the cut one's, or a label once cut would never ask for more.
    const QMargins margins = contentsMargins();
    hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(fullText_) + margins.left() +
                                             margins.right() + 2 * margin()));
    return hint;
}

QSize StyledLabel::minimumSizeHint() const {
    if (!singleLine_) return QLabel::minimumSizeHint();
    return {0, QLabel::minimumSizeHint().height()};
}

void StyledLabel::elide() {
    if (!singleLine_) return;
    const int room = width() > 0 ? width() : QWIDGETSIZE_MAX;
    // Measured as the width it asks for is (whole pixels): a label given that width shows its
    // whole text, which the finer measure of the cut might not fit.
    if (fontMetrics().horizontalAdvance(fullText_) <= room) {
        setText(fullText_);
        return;
    }
    setText(fontMetrics().elidedText(fullText_, Qt::ElideRight, room));
}

void StyledLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void StyledLabel::applyColor() {
    if (applying_) return;
    applying_ = true;
    QColor color = foregroundColor(foreground_, this);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity_));
    setTextColor(this, color);
    applying_ = false;
}

bool StyledLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (isPaletteEvent(event)) {
        applyColor();
        update();
    }
    return handled;
}

// ---- padding

QWidget* pad(QWidget* content, QMargins margins) {
    auto* wrapper = new QWidget;
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->addWidget(content);
    return wrapper;
}

QWidget* cardInset(QWidget* content) { return pad(content, QMargins(14, 0, 0, 0)); }

// ---- Divider

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), primaryAt(0.1, this));
}

bool Divider::event(QEvent* event) {
    if (isPaletteEvent(event)) update();
    return QWidget::event(event);
}

// ---- RoundedFill

RoundedFill::RoundedFill(qreal radius, double opacity, QWidget* parent)
    : QWidget(parent), radius_(radius), opacity_(opacity) {}

void RoundedFill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedFill(painter, QRectF(rect()), radius_, primaryAt(opacity_, this), QColor());
}

bool RoundedFill::event(QEvent* event) {
    if (isPaletteEvent(event)) update();
    return QWidget::event(event);
}

// ---- SettingsCard

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

void SettingsCard::addWidget(QWidget* widget) { layout_->addWidget(widget); }

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedFill(painter, QRectF(rect()), 8, primaryAt(0.045, this), primaryAt(0.08, this));
}

bool SettingsCard::event(QEvent* event) {
    if (isPaletteEvent(event)) update();
    return QWidget::event(event);
}

// ---- SettingsRow

SettingsRow::SettingsRow(const QString& title, std::optional<QString> subtitle, QWidget* trailing,
                         QWidget* parent)
    : QWidget(parent), title_(new StyledLabel(title, textFont(TextStyle::body))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_->setObjectName(QStringLiteral("settingsRowTitle"));
    texts->addWidget(title_);
    if (subtitle) {
        subtitle_ = new StyledLabel(*subtitle, textFont(TextStyle::subheadline), Foreground::secondary);
        subtitle_->setObjectName(QStringLiteral("settingsRowSubtitle"));
        subtitle_->setWrapping(true);
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
}

// ---- GroupHeading

GroupHeading::GroupHeading(const QString& text, QWidget* parent)
    : StyledLabel(text, textFont(TextStyle::callout), Foreground::secondary, parent) {}

// ---- PaneTitle

PaneTitle::PaneTitle(const QString& text, QWidget* trailing, QWidget* parent)
    : QWidget(parent), title_(nullptr) {
    QFont titleFont = textFont(TextStyle::title2, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    title_ = new StyledLabel(text, titleFont);
    title_->setObjectName(QStringLiteral("paneTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_);
    row->addStretch(1);
    if (trailing) row->addWidget(trailing);
}

// ---- KeycapBadge

KeycapBadge::KeycapBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFont(brand::keycapFont());
    setTextFormat(Qt::PlainText);
    setContentsMargins(7, 3, 7, 3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyColor();
}

void KeycapBadge::applyColor() {
    if (applying_) return;
    applying_ = true;
    setTextColor(this, foregroundColor(Foreground::primary, this));
    applying_ = false;
}

void KeycapBadge::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        paintRoundedFill(painter, QRectF(rect()), 5, primaryAt(0.08, this), primaryAt(0.12, this));
    }
    QLabel::paintEvent(event);
}

bool KeycapBadge::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (isPaletteEvent(event)) {
        applyColor();
        update();
    }
    return handled;
}

// ---- LinkButton

LinkButton::LinkButton(const QString& title, Role role, QWidget* parent)
    : QAbstractButton(parent), role_(role) {
    setText(title);
    setFont(textFont(TextStyle::callout, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

std::optional<focusring::Outline> LinkButton::focusOutline() const {
    // A little room beside the title, so the ring does not touch its first and last letters.
    return focusring::Outline{QRectF(rect()).adjusted(-2, 0, 2, 0), 4};
}

QColor LinkButton::titleColor() const {
    return foregroundColor(role_ == Role::destructive ? Foreground::destructive : Foreground::accent, this);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = titleColor();
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.4f);
    else if (isDown())
        color = color.darker(130);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

bool LinkButton::event(QEvent* event) {
    if (isPaletteEvent(event)) update();
    return QAbstractButton::event(event);
}

}  // namespace ordalux
