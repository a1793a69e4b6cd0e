#include "ui/onboarding/SplashView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/kit/Brand.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/Widgets.h"
#include "ui/onboarding/Illustrations.h"

namespace ordalux {

namespace {

constexpr int iconSide = 128;
constexpr int iconBlock = 150;
constexpr int blockGap = 18;

}  // namespace

SplashView::SplashView(MainLoop& loop, std::function<void()> onFinished, std::function<bool()> reduceMotion,
                       QWidget* parent)
    : QWidget(parent),
      loop_(loop),
      timing_(std::move(onFinished)),
      reduceMotion_(std::move(reduceMotion)),
      clock_(new Motion::FrameClock(loop, this,
                                    [this](double seconds) {
                                        place();
                                        update();
                                        // Settled: nothing moves any more.
                                        const bool rm = reduced();
                                        if (seconds >
                                            std::max(curveSeconds(OnboardingArt::splashIconCurve(rm)),
                                                     curveSeconds(OnboardingArt::splashTextCurve(rm))))
                                            clock_->stop();
                                    })),
      icon_(new AppIconView(iconSide, this)),
      text_(new QWidget(this)),
      name_(new StyledLabel(QStringLiteral("Ordalux"), systemFont(36, QFont::Bold))),
      tagline_(new StyledLabel(QStringLiteral("The workspace that sets itself up."), systemFont(15),
                               Foreground::secondary)) {
    QFont nameFont = name_->font();
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    name_->setFont(nameFont);
    auto* column = new QVBoxLayout(text_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (auto* label : {name_, tagline_}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    icon_->setGraphicsEffect(new QGraphicsOpacityEffect(icon_));
    text_->setGraphicsEffect(new QGraphicsOpacityEffect(text_));
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

SplashView::~SplashView() = default;

OnboardingArt::SplashLook SplashView::look() const {
    const bool rm = reduced();
    if (!appeared_) return OnboardingArt::splashLook(false, false, rm);
    const auto from = OnboardingArt::splashLook(false, false, rm);
    const auto to = OnboardingArt::splashLook(true, true, rm);
    const bool instant = !clock_->isRunning() && Motion::instant();
    const double t = clock_->seconds();
    const double icon = instant ? 1.0 : curveProgress(OnboardingArt::splashIconCurve(rm), t);
    const double text = instant ? 1.0 : curveProgress(OnboardingArt::splashTextCurve(rm), t);
    auto mix = [](double a, double b, double p) { return a + (b - a) * p; };
    OnboardingArt::SplashLook now{};
    now.glowOpacity = std::clamp(mix(from.glowOpacity, to.glowOpacity, icon), 0.0, 1.0);
    now.glowScale = mix(from.glowScale, to.glowScale, icon);
    now.iconOpacity = std::clamp(mix(from.iconOpacity, to.iconOpacity, icon), 0.0, 1.0);
    now.iconScale = mix(from.iconScale, to.iconScale, icon);
    now.iconOffset = mix(from.iconOffset, to.iconOffset, icon);
    now.textOpacity = std::clamp(mix(from.textOpacity, to.textOpacity, text), 0.0, 1.0);
    now.textOffset = mix(from.textOffset, to.textOffset, text);
    return now;
}

void SplashView::place() {
    const auto now = look();
    const QSize textSize = text_->sizeHint();
    const int total = iconBlock + blockGap + textSize.height();
    const int top = (height() - total) / 2;
    // The icon's scale is drawn by its size: it shrinks about its centre.
    const int side = std::max(1, static_cast<int>(iconSide * now.iconScale));
    icon_->setFixedSize(side, side);
    icon_->move((width() - side) / 2, top + (iconBlock - side) / 2 + static_cast<int>(now.iconOffset));
    text_->setGeometry((width() - textSize.width()) / 2,
                       top + iconBlock + blockGap + static_cast<int>(now.textOffset), textSize.width(),
                       textSize.height());
    static_cast<QGraphicsOpacityEffect*>(text_->graphicsEffect())->setOpacity(now.textOpacity);
    static_cast<QGraphicsOpacityEffect*>(icon_->graphicsEffect())->setOpacity(now.iconOpacity);
}

void SplashView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    clock_->start();
    place();
    // After the entrance has started.
    timing_.appeared(loop_);
}

void SplashView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    timing_.click();
}

void SplashView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SplashView::paintEvent(QPaintEvent*) {
    const auto now = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize textSize = text_->sizeHint();
    const int total = iconBlock + blockGap + textSize.height();
    const QPointF centre(width() / 2.0, (height() - total) / 2.0 + iconBlock / 2.0);
    const double radius = 110 * now.glowScale;
    QRadialGradient glow(centre, radius);
    QColor inner = brand::accent();
    inner.setAlphaF(static_cast<float>(0.35 * now.glowOpacity));
    QColor outer = inner;
    outer.setAlphaF(0);
    glow.setColorAt(10.0 / 110.0, inner);
    glow.setColorAt(1.0, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
    // The icon's shadow: black at a quarter, soft, 6 below.
    const QRectF tile = QRectF(icon_->geometry()).translated(0, 6);
    const double r = tile.width() * 0.22;
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * 0.25 * now.iconOpacity / 5)));
        p.drawRoundedRect(tile.adjusted(-i * 2.5, -i * 2.5, i * 2.5, i * 2.5), r + i * 2.5, r + i * 2.5);
    }
}

}  // namespace ordalux
