#include "ui/kit/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <functional>
#include <numbers>

namespace ordalux::Motion {

namespace {

// ωt at which a critically damped spring is 99.9 % settled: (1 + x)·e^(−x) = 0.001.
constexpr double settleX = 9.233514;

double springProgress(qreal p) {
    const double x = settleX * p;
    static const double end = 1.0 - (1.0 + settleX) * std::exp(-settleX);
    return (1.0 - (1.0 + x) * std::exp(-x)) / end;
}

bool instantAnimations = false;

constexpr const char* fadeName = "ordaluxFade";
constexpr const char* leavingProperty = "leaving";

QGraphicsOpacityEffect* effectOf(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

void stopFade(QWidget* widget) {
    if (auto* running =
            widget->findChild<QPropertyAnimation*>(QLatin1String(fadeName), Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
    }
}

// Runs the fade; `finished` runs when it ends (not when another fade replaces it).
void animateOpacity(QWidget* widget, double target, const Animation& animation,
                    std::function<void()> finished) {
    stopFade(widget);
    auto* effect = effectOf(widget);
    if (instantAnimations || animation.milliseconds <= 0 || std::abs(effect->opacity() - target) < 1e-6) {
        effect->setOpacity(target);
        if (finished) finished();
        return;
    }
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    fade->setObjectName(QLatin1String(fadeName));
    fade->setStartValue(effect->opacity());
    fade->setEndValue(target);
    fade->setDuration(animation.milliseconds);
    fade->setEasingCurve(animation.curve);
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [fade, finished = std::move(finished)] {
        if (finished) finished();
        fade->deleteLater();
    });
    fade->start();
}

}  // namespace

QEasingCurve springCurve() {
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    return curve;
}

int durationMs(Spring spring) {
    const double omega = 2.0 * std::numbers::pi / spring.response;
    return static_cast<int>(std::lround(settleX / omega * 1000.0));
}

Animation spring(Spring s) { return {springCurve(), durationMs(s)}; }
Animation reduced() { return {QEasingCurve(QEasingCurve::OutQuad), 150}; }
Animation panel(bool reduceMotion) { return reduceMotion ? reduced() : spring(standard); }

void setInstant(bool instant) { instantAnimations = instant; }
bool instant() { return instantAnimations; }

void fadeTo(QWidget* widget, double opacity, const Animation& animation) {
    animateOpacity(widget, opacity, animation, {});
}

void setPresent(QWidget* widget, bool present, const Animation& animation, std::function<void()> gone) {
    if (present) {
        const bool wasShown = !widget->isHidden() && !isLeaving(widget);
        widget->setProperty(leavingProperty, false);
        if (wasShown) return;
        if (widget->isHidden()) effectOf(widget)->setOpacity(0.0);
        widget->show();
        animateOpacity(widget, 1.0, animation, {});
        return;
    }
    if (widget->isHidden() || isLeaving(widget)) return;
    widget->setProperty(leavingProperty, true);
    QPointer<QWidget> guard(widget);
    animateOpacity(widget, 0.0, animation, [guard, gone = std::move(gone)] {
        if (!guard) return;
        guard->setProperty(leavingProperty, false);
        guard->hide();
        if (gone) gone();
    });
}

void run(QObject* owner, const Animation& animation, std::function<void(double)> step,
         std::function<void()> finished) {
    if (instantAnimations || animation.milliseconds <= 0) {
        if (step) step(1.0);
        if (finished) finished();
        return;
    }
    auto* progress = new QVariantAnimation(owner);
    progress->setStartValue(0.0);
    progress->setEndValue(1.0);
    progress->setDuration(animation.milliseconds);
    progress->setEasingCurve(animation.curve);
    QObject::connect(progress, &QVariantAnimation::valueChanged, owner, [step](const QVariant& value) {
        if (step) step(value.toDouble());
    });
    QObject::connect(progress, &QVariantAnimation::finished, owner,
                     [progress, finished = std::move(finished)] {
                         if (finished) finished();
                         progress->deleteLater();
                     });
    progress->start();
}

double opacityOf(const QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

bool isLeaving(const QWidget* widget) { return widget->property(leavingProperty).toBool(); }

}  // namespace ordalux::Motion
