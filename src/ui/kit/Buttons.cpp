#include "ui/kit/Buttons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "ui/kit/Brand.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

// ---- LargeButtonContent

namespace {
// The leading symbol or spinner and the gap after it; the gap and the trailing symbol.
constexpr int leadSide = 14;
constexpr int leadGap = 6;
constexpr int busyGap = 8;
constexpr int trailGap = 6;
constexpr int trailSide = 11;
}  // namespace

void LargeButtonContent::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (!spin_) {
        spin_ = new QTimer(&button_);
        spin_->setInterval(16);
        QObject::connect(spin_, &QTimer::timeout, &button_, [this] { button_.update(); });
    }
    if (busy && !Motion::instant())
        spin_->start();
    else
        spin_->stop();
    button_.updateGeometry();
    button_.update();
}

int LargeButtonContent::width() const {
    const QFontMetrics metrics(button_.font());
    int width = metrics.horizontalAdvance(button_.text());
    if (busy_ || !leading_.isEmpty()) width += leadSide + (busy_ ? busyGap : leadGap);
    if (!trailing_.isEmpty()) width += trailGap + trailSide;
    return width;
}

void LargeButtonContent::paint(QPainter& p, const QColor& ink) const {
    if (!button_.isEnabled()) p.setOpacity(0.45);
    const QFontMetricsF metrics(button_.font());
    const double textWidth = metrics.horizontalAdvance(button_.text());
    const bool lead = busy_ || !leading_.isEmpty();
    const double contentWidth = textWidth + (lead ? leadSide + (busy_ ? busyGap : leadGap) : 0) +
                                (trailing_.isEmpty() ? 0 : trailGap + trailSide);
    double x = (button_.width() - contentWidth) / 2;
    const double cy = button_.height() / 2.0;
    if (busy_) {
        // A small spinner: an arc that turns with the clock.
        const double turn =
            std::fmod(static_cast<double>(QTime::currentTime().msecsSinceStartOfDay()) / 800.0, 1.0);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x + 1, cy - 6, 12, 12), static_cast<int>(-turn * 360 * 16), 270 * 16);
        x += leadSide + busyGap;
    } else if (!leading_.isEmpty()) {
        drawSymbol(p, leading_, QRectF(x, cy - 7, leadSide, leadSide), ink, 0.9);
        x += leadSide + leadGap;
    }
    p.setPen(ink);
    p.setFont(button_.font());
    p.drawText(QRectF(x, 0, textWidth + 1, button_.height()), Qt::AlignVCenter | Qt::AlignLeft,
               button_.text());
    x += textWidth + trailGap;
    if (!trailing_.isEmpty()) drawSymbol(p, trailing_, QRectF(x, cy - 5.5, trailSide, trailSide), ink, 1.1);
}

// ---- ProminentButton

ProminentButton::ProminentButton(Size size, const QString& title, QWidget* parent)
    : PushButton(title, regularPadding, parent), size_(size), content_(*this) {
    setAutoDefault(false);
    switch (size_) {
        case Size::panel: {
            title_ =
                new StyledLabel(QString(), textFont(TextStyle::body, QFont::Medium), Foreground::onAccent);
            trailing_ = new StyledLabel(QString(), brand::keycapFont(), Foreground::onAccent);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            setFocusPolicy(Qt::NoFocus);
            auto* row = new QHBoxLayout(this);
            row->setContentsMargins(12, 7, 12, 7);
            title_->setAlignment(Qt::AlignCenter);
            title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            trailing_->setTextOpacity(0.7);
            trailing_->hide();
            for (QWidget* label : {static_cast<QWidget*>(title_), static_cast<QWidget*>(trailing_)})
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(title_, 1);
            row->addWidget(trailing_);
            title_->setFullText(title);
            break;
        }
        case Size::large:
            setFont(systemFont(13, QFont::Medium));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            break;
        case Size::regular: {
            setFont(textFont(TextStyle::body));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            QPalette accent = palette();
            accent.setColor(QPalette::Button, brand::accent());
            accent.setColor(QPalette::ButtonText, foregroundColor(Foreground::onAccent, this));
            setPalette(accent);
            break;
        }
    }
}

void ProminentButton::setTitle(const QString& title) {
    setText(title);
    if (title_) title_->setFullText(title);
}

void ProminentButton::setTrailingText(const QString& text) {
    if (!trailing_) return;
    trailing_->setFullText(text);
    trailing_->setVisible(!text.isEmpty());
}

QSize ProminentButton::sizeHint() const {
    switch (size_) {
        case Size::panel:
            return layout()->sizeHint();
        case Size::large:
            return {content_.width() + 2 * 14, LargeButtonContent::height};
        case Size::regular:
            break;
    }
    return PushButton::sizeHint();
}

QSize ProminentButton::minimumSizeHint() const {
    switch (size_) {
        case Size::panel:
            return layout()->minimumSize();
        case Size::large:
            // None of its own (not the style's): its fixed size policy holds it at its hint.
            return QWidget::minimumSizeHint();
        case Size::regular:
            break;
    }
    return PushButton::minimumSizeHint();
}

void ProminentButton::paintEvent(QPaintEvent* event) {
    if (size_ == Size::regular) {
        PushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the panel's fill dims while disabled.
    QColor fill = foregroundColor(Foreground::accent, this);
    if (size_ == Size::panel && !isEnabled())
        fill.setAlphaF(0.35f);
    else if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (size_ == Size::panel) {
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        return;
    }
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    content_.paint(painter, foregroundColor(Foreground::onAccent, this));
}

void ProminentButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && title_) {
        const double opacity = isEnabled() ? 1.0 : 0.6;
        title_->setTextOpacity(opacity);
        trailing_->setTextOpacity(0.7 * opacity);
    }
    PushButton::changeEvent(event);
}

bool ProminentButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return PushButton::event(event);
}

std::optional<focusring::Outline> ProminentButton::focusOutline() const {
    const QRectF all(rect());
    switch (size_) {
        case Size::panel:
            return focusring::Outline{all, 7};
        case Size::large:
            return focusring::Outline{all.adjusted(0.5, 0.5, -0.5, -0.5), 6};
        case Size::regular:
            break;
    }
    return focusring::Outline{all.adjusted(0, 0, -1, -1), 3};
}

bool ProminentButton::hitButton(const QPoint& pos) const {
    // The drawn buttons answer over their whole rectangle; the style's within its bevel.
    if (size_ == Size::regular) return PushButton::hitButton(pos);
    return rect().contains(pos);
}

SymbolButton::SymbolButton(const QString& symbol, int pixelSize, Foreground foreground, QFont::Weight weight,
                           QWidget* parent)
    : QAbstractButton(parent), pixelSize_(pixelSize), foreground_(foreground), weight_(weight) {
    setProperty("symbolName", symbol);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize SymbolButton::sizeHint() const {
    // A little room around the glyph so it is easy to hit.
    const int side = pixelSize_ + 8;
    return {side, side};
}

std::optional<focusring::Outline> SymbolButton::focusOutline() const {
    const QRectF all(rect());
    return focusring::Outline{all, std::min(all.width(), all.height()) / 2};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = foregroundColor(foreground_, this);
    if (isDown()) color.setAlphaF(std::min(1.0f, color.alphaF() * 2));
    const qreal weight = weight_ >= QFont::Bold ? 1.6 : weight_ >= QFont::DemiBold ? 1.35 : 1.0;
    const QRectF box(QPointF(0, 0), QSizeF(pixelSize_, pixelSize_));
    drawSymbol(painter, property("symbolName").toString(),
               box.translated(QRectF(rect()).center() - box.center()), color, weight);
}

bool SymbolButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QAbstractButton::event(event);
}

}  // namespace ordalux
