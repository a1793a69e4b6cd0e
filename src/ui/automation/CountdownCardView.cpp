#include "ui/automation/CountdownCardView.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "ui/kit/Brand.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {

namespace {

QColor accentColour() { return brand::accent(); }

QColor textColour(const QWidget* widget, double alpha) {
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// The room around the card in the frame the program plans, and how far a hidden card sits higher.
constexpr int outerTop = 16;
constexpr int outerSide = 24;
constexpr int outerBottom = 32;
constexpr int hiddenLift = 8;
constexpr int cardRadius = 16;
// Under reduce motion the card leaves with a short ease-out.
Animation reducedExit() { return Animation{QEasingCurve(QEasingCurve::OutQuad), 120}; }

// The card's own background: a rounded translucent surface with a faint border, lighter at the top.
class CardSurface final : public QWidget {
  public:
    explicit CardSurface(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(bounds, cardRadius, cardRadius);
        QColor fill = palette().color(QPalette::Window);
        if (WindowShape::compositing()) {
            fill.setAlphaF(0.94f);
            painter.fillPath(path, fill);
        } else {
            // The window is shaped to the card: every pixel inside it is drawn opaque.
            painter.fillRect(rect(), fill);
        }
        QLinearGradient border(bounds.topLeft(), bounds.bottomLeft());
        border.setColorAt(0, textColour(this, 0.16));
        border.setColorAt(1, textColour(this, 0.05));
        painter.setPen(QPen(QBrush(border), 1));
        painter.drawPath(path);
    }
};

// A capsule button: faint fill, darker while pressed.
class PillButton final : public QPushButton {
  public:
    PillButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        setFont(systemFont(12, QFont::Medium));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 24, metrics.height() + 12);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = bounds.height() / 2;
        QPainterPath path;
        path.addRoundedRect(bounds, radius, radius);
        painter.fillPath(path, textColour(this, isDown() ? 0.16 : 0.07));
        painter.setPen(QPen(textColour(this, 0.10), 1));
        painter.drawPath(path);
        painter.setPen(textColour(this, 1.0));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

CountdownRing::CountdownRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(diameter, diameter);
    setFont(systemFont(15, QFont::DemiBold));
}

void CountdownRing::setSeconds(int secondsLeft, int totalSeconds, bool animated) {
    shown_ = std::max(secondsLeft, 0);
    fraction_ = totalSeconds >= 1 ? static_cast<double>(shown_) / totalSeconds : 0;
    setAccessibleName(QString::number(shown_) + " seconds remaining");
    if (glide_) glide_->stop();
    if (!animated || drawnFraction_ == fraction_) {
        drawnFraction_ = fraction_;
        update();
        return;
    }
    glide_ = new QVariantAnimation(this);
    glide_->setStartValue(drawnFraction_);
    glide_->setEndValue(fraction_);
    glide_->setDuration(1000);
    connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        drawnFraction_ = value.toDouble();
        update();
    });
    connect(glide_, &QObject::destroyed, this, [this] { glide_ = nullptr; });
    glide_->start(QAbstractAnimation::DeleteWhenStopped);
}

void CountdownRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(textColour(this, 0.18), 3));
    painter.drawEllipse(circle);
    if (drawnFraction_ > 0) {
        QPen arc(accentColour(), 3);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise.
        painter.drawArc(circle, 90 * 16, -static_cast<int>(drawnFraction_ * 360 * 16));
    }
    QFont digits = font();
    digits.setStyleHint(QFont::Monospace);
    painter.setFont(digits);
    painter.setPen(textColour(this, 1.0));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(shown_));
}

CountdownSymbol::CountdownSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void CountdownSymbol::setLineHeight(int height) { setFixedHeight(std::max(height, side)); }

void CountdownSymbol::setSymbolName(const QString& name) {
    name_ = name;
    setProperty("symbolName", name);
    update();
}

void CountdownSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColour());
    // Drawn in the middle of the line it stands on.
    const QRectF r = QRectF(0, (height() - side) / 2.0, side, side).adjusted(0.5, 1, -0.5, -1);
    if (name_ == "video.fill") {
        // A camera: a body and its lens cone.
        painter.drawRoundedRect(QRectF(r.left(), r.top() + 1.5, r.width() * 0.66, r.height() - 3), 1.5, 1.5);
        QPainterPath cone;
        cone.moveTo(r.left() + r.width() * 0.7, r.center().y());
        cone.lineTo(r.right(), r.top() + 1.5);
        cone.lineTo(r.right(), r.bottom() - 1.5);
        cone.closeSubpath();
        painter.drawPath(cone);
    } else {
        // A clock: a filled face and two hands cut out of it.
        painter.drawEllipse(r);
        painter.setPen(QPen(palette().color(QPalette::Window), 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = r.center();
        painter.drawLine(c, QPointF(c.x(), r.top() + 2.5));
        painter.drawLine(c, QPointF(c.x() + 2.5, c.y()));
    }
}

CountdownCardView::CountdownCardView(std::shared_ptr<TriggerCountdownModel> model, Options options,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The view is the card alone; the room around it is the frame's, not the window's.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    surface_ = new CardSurface(this);
    surface_->setFixedWidth(cardWidth);
    outer->addWidget(surface_);
    auto* row = new QHBoxLayout(surface_);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);

    ring_ = new CountdownRing(surface_);
    row->addWidget(ring_, 0, Qt::AlignVCenter);

    // The symbol and the texts stay together, in the middle of the card's height; the symbol
    // stands on the title's first line, centred on it.
    auto* group = new QHBoxLayout;
    group->setSpacing(5);
    group->setAlignment(Qt::AlignVCenter);
    QFont titleFont = systemFont(13, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    symbol_ = new CountdownSymbol(surface_);
    symbol_->setSymbolName(QString::fromStdString(model_->iconName()));
    symbol_->setLineHeight(QFontMetrics(titleFont).height());
    group->addWidget(symbol_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(surface_);
    title_->setFont(titleFont);
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    detail_ = new QLabel(surface_);
    detail_->setFont(systemFont(12, QFont::Normal));
    QPalette secondary = detail_->palette();
    secondary.setColor(QPalette::WindowText, textColour(this, 0.55));
    detail_->setPalette(secondary);
    column->addWidget(title_);
    column->addWidget(detail_);
    group->addLayout(column, 1);
    row->addLayout(group, 1);

    cancel_ = new PillButton("Cancel", surface_);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { model_->onCancelTapped(); });

    opacity_ = new QGraphicsOpacityEffect(surface_);
    surface_->setGraphicsEffect(opacity_);
    applyProgress(0);

    updateTexts();
    model_->onChange = [this] { refresh(); };
    ring_->setSeconds(model_->secondsLeft(), model_->totalSeconds());  // starts full, without a glide
}

CountdownCardView::~CountdownCardView() { model_->onChange = nullptr; }

void CountdownCardView::updateTexts() {
    const auto& announcement = model_->announcement();
    const int width = std::max(60, cardWidth - 14 - 12 - CountdownRing::diameter - 12 - 12 - 5 -
                                       symbol_->width() - cancel_->sizeHint().width());
    // At most two lines of title and one of detail, cut with an ellipsis.
    const QFontMetrics titleMetrics(title_->font());
    const QString title = QString::fromStdString(announcement.title);
    title_->setText(
        titleMetrics.elidedText(title, Qt::ElideRight, width * 2 - titleMetrics.averageCharWidth() * 4));
    title_->setMaximumHeight(titleMetrics.lineSpacing() * 2 + 2);
    title_->setToolTip(title);
    const QFontMetrics detailMetrics(detail_->font());
    detail_->setText(
        detailMetrics.elidedText(QString::fromStdString(announcement.detail), Qt::ElideRight, width));
}

void CountdownCardView::refresh() {
    const bool reduce = options_.reduceMotion && options_.reduceMotion();
    ring_->setSeconds(model_->secondsLeft(), model_->totalSeconds(),
                      options_.animate && !Motion::instant() && !reduce);
    if (model_->isDismissing() && !wasDismissing_) {
        wasDismissing_ = true;
        animateTo(0, reduce ? reducedExit() : Motion::spring(Motion::exit));
    }
}

void CountdownCardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!following_) {
        following_ = true;
        WindowShape::follow(window(), [this] {
            applyProgress(targetProgress_);
            shapeWindow();
        });
    }
    if (appeared_ || model_->isDismissing()) return;
    appeared_ = true;
    const bool reduce = options_.reduceMotion && options_.reduceMotion();
    animateTo(1, Motion::panel(reduce));
}

void CountdownCardView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        model_->onCancelTapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CountdownCardView::animateTo(double progress, const Animation& how) {
    targetProgress_ = progress;
    if (animation_) animation_->stop();
    if (!options_.animate || Motion::instant()) {
        applyProgress(progress);
        return;
    }
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(opacity_->opacity());
    animation_->setEndValue(progress);
    animation_->setDuration(how.milliseconds);
    animation_->setEasingCurve(how.curve);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    connect(animation_, &QObject::destroyed, this, [this] { animation_ = nullptr; });
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void CountdownCardView::applyProgress(double progress) {
    if (!WindowShape::compositing()) {
        // Without a compositor a fade would pass through black: the card shows or does not.
        opacity_->setOpacity(progress > 0 ? 1.0 : 0.0);
        lift_ = 0;
    } else {
        opacity_->setOpacity(progress);
        // Under reduce motion only the opacity changes; otherwise a hidden card sits a little higher.
        const bool reduce = options_.reduceMotion && options_.reduceMotion();
        lift_ = reduce ? 0 : static_cast<int>(hiddenLift * (1 - progress) + 0.5);
    }
    moveWindow();
}

QSize CountdownCardView::frameSize() const {
    const QSize card = sizeHint();
    return {card.width() + 2 * outerSide, card.height() + outerTop + outerBottom};
}

void CountdownCardView::placeIn(const QRect& frame) {
    frame_ = frame;
    moveWindow();
}

void CountdownCardView::moveWindow() {
    // The window is the card alone, where the frame's padding puts it (and a little higher while
    // hidden): the room around it stays out of the window, so a compositor that shadows every
    // window shadows only the card.
    if (!frame_ || !parentWidget()) return;
    window()->setGeometry(QRect(QPoint(frame_->x() + outerSide, frame_->y() + outerTop - lift_), sizeHint()));
}

void CountdownCardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (following_) shapeWindow();
}

void CountdownCardView::shapeWindow() {
    // Cut to the rounded card: without a compositor the corners would show black, and a
    // compositor's own shadow follows the shape.
    WindowShape::shapeToDrawing(window(), surface_->geometry().translated(mapTo(window(), QPoint())),
                                cardRadius);
}

OverlayViewFactory countdownCardViews(CountdownCardView::Options options) {
    return [options](const std::shared_ptr<OverlayContent>& content, QWidget* window) -> QWidget* {
        auto model = std::dynamic_pointer_cast<TriggerCountdownModel>(content);
        if (!model) return nullptr;
        return new CountdownCardView(model, options, window);
    };
}

}  // namespace ordalux
