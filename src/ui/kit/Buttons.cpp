#include "ui/kit/Buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariant>

#include "ui/kit/Brand.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

ProminentButton::ProminentButton(QWidget* parent)
    : QAbstractButton(parent),
      title_(new StyledLabel(QString(), textFont(TextStyle::body, QFont::Medium), Foreground::onAccent)),
      trailing_(new StyledLabel(QString(), brand::keycapFont(), Foreground::onAccent)) {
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
}

void ProminentButton::setTitle(const QString& title) {
    setText(title);
    title_->setFullText(title);
}

void ProminentButton::setTrailingText(const QString& text) {
    trailing_->setFullText(text);
    trailing_->setVisible(!text.isEmpty());
}

QSize ProminentButton::sizeHint() const { return layout()->sizeHint(); }
QSize ProminentButton::minimumSizeHint() const { return layout()->minimumSize(); }

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = foregroundColor(Foreground::accent, this);
    if (!isEnabled())
        fill.setAlphaF(0.35f);
    else if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
}

void ProminentButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        const double opacity = isEnabled() ? 1.0 : 0.6;
        title_->setTextOpacity(opacity);
        trailing_->setTextOpacity(0.7 * opacity);
    }
    QAbstractButton::changeEvent(event);
}

bool ProminentButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) update();
    return QAbstractButton::event(event);
}

SymbolButton::SymbolButton(const QString& symbol, int pixelSize, Foreground foreground, QFont::Weight weight,
                           QWidget* parent)
    : QAbstractButton(parent), pixelSize_(pixelSize), foreground_(foreground), weight_(weight) {
    setProperty("symbolName", symbol);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize SymbolButton::sizeHint() const {
    // A little room around the glyph so it is easy to hit.
    const int side = pixelSize_ + 8;
    return {side, side};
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
