#include "ui/onboarding/Illustrations.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/kit/Brand.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Spring.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

using namespace OnboardingArt;

namespace {

constexpr double forever = std::numeric_limits<double>::infinity();
// How long the badge's symbol bounces after a grant.
constexpr double badgeBounceSeconds = 0.35;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0) * colour.alphaF()));
    return colour;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

DrawingColours coloursOf(const QWidget* widget) {
    QColor material = widget->palette().color(QPalette::Window);
    material.setAlphaF(0.85f);
    return {foregroundColor(Foreground::primary, widget), foregroundColor(Foreground::secondary, widget),
            brand::accent(), brand::accentDim(), material};
}

// A frame's key: each drawn value in steps finer than the eye tells apart. Positions and sizes
// in quarter points, angles in twentieths of a degree, scales in 1/512, opacities and colour
// blends in 1/256.
long step(double value, double size) { return std::lround(value / size); }

void addKey(std::vector<long>& key, const std::vector<double>& look) {
    static constexpr double steps[] = {0.25,      0.25, 0.25, 0.25,      0.05,
                                       1.0 / 512, 0.25, 0.25, 1.0 / 256, 1.0 / 256};
    for (std::size_t i = 0; i < look.size(); ++i)
        key.push_back(step(look[i], steps[std::min<std::size_t>(i, 9)]));
}

std::vector<double> toValues(const WindowLook& look) {
    return {look.frame.x, look.frame.y, look.frame.width, look.frame.height, look.rotation,
            look.scale,   look.dx,      look.dy,          look.opacity,      look.isScene ? 1.0 : 0.0};
}

WindowLook fromValues(const std::vector<double>& v, double* scene) {
    WindowLook look;
    look.frame = {v[0], v[1], v[2], v[3]};
    look.rotation = v[4];
    look.scale = v[5];
    look.dx = v[6];
    look.dy = v[7];
    look.opacity = std::clamp(v[8], 0.0, 1.0);
    look.isScene = v[9] >= 0.5;
    if (scene) *scene = std::clamp(v[9], 0.0, 1.0);
    return look;
}

// One application window of the drawing; `scene` blends the plain style (0) into the scene's (1).
void drawMiniWindow(QPainter& p, const QSizeF& size, double scene, const char* glyph,
                    const DrawingColours& c) {
    const QRectF r(QPointF(0, 0), size);
    QPainterPath outline;
    outline.addRoundedRect(r, 4, 4);
    // A soft shadow under it.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        QPainterPath blur;
        blur.addRoundedRect(r.adjusted(-i * 0.6, 1.5 - i * 0.6 + i * 0.4, i * 0.6, 1.5 + i * 0.6), 4 + i,
                            4 + i);
        p.fillPath(blur, QColor(0, 0, 0, static_cast<int>(255 * 0.18 / 3)));
    }
    p.restore();
    p.save();
    p.setClipPath(outline);
    p.fillPath(outline, c.material);
    p.fillPath(outline, mix(withAlpha(c.primary, 0.05), withAlpha(c.accent, 0.14), scene));
    // Title bar with its three dots.
    const QRectF bar(0, 0, size.width(), 9);
    p.fillRect(bar, mix(withAlpha(c.primary, 0.07), withAlpha(c.accent, 0.32), scene));
    const double dotOpacity = lerp(0.45, 0.85, scene);
    const QColor dots[] = {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(withAlpha(dots[i], dotOpacity));
        p.drawEllipse(QRectF(4 + i * (3.5 + 2.5), (9 - 3.5) / 2, 3.5, 3.5));
    }
    // The body: three lines of text, the glyph over them.
    const double below = size.height() - 9;
    const QRectF body(0, 9, size.width(), glyph ? below / 2 : below);
    const QColor line = mix(withAlpha(c.primary, 0.12), withAlpha(c.accent, 0.35), scene);
    const double lineWidth = std::max(0.0, body.width() - 10);
    for (int i = 0; i < 3; ++i) {
        const double y = body.top() + 5 + i * (2.5 + 3);
        if (y + 2.5 > body.bottom() - 5 + 0.01 && i > 0) break;
        const double w = i == 2 ? std::min(26.0, lineWidth) : lineWidth;
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(5, y, w, 2.5), 1.25, 1.25);
        p.fillPath(capsule, line);
    }
    if (glyph) {
        const QRectF area(body.left(), body.top() + 10, body.width(), std::max(13.0, body.height() - 10));
        drawSymbol(p, QString::fromLatin1(glyph), QRectF(area.center().x() - 8, area.top(), 16, 16), c.accent,
                   1.2);
    }
    p.restore();
    // Its edge: a fine line, or the scene's accent.
    QPen edge(mix(withAlpha(c.primary, 0.14), withAlpha(c.accent, 0.70), scene), lerp(0.5, 1.0, scene));
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    const double inset = edge.widthF() / 2;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), 4 - inset, 4 - inset);
}

// Room around a window's picture for its shadow.
constexpr double shadowMargin = 4;

// Window looks are drawn from pictures of the windows at rest (full size, upright, shadow
// around), painted once per size, style and glyph: a window's dozen shapes cost one picture
// placed with its transform.
void drawWindowAt(QPainter& p, const WindowLook& look, double scene, const char* glyph,
                  const DrawingColours& c, SpriteCache& sprites) {
    if (look.opacity <= 0.001 || look.scale <= 0.001) return;
    const QSizeF size(look.frame.width, look.frame.height);
    auto picture = [&](bool sceneStyle) -> const QImage& {
        const std::string key = "window " + std::to_string(std::lround(size.width() * 4)) + "x" +
                                std::to_string(std::lround(size.height() * 4)) +
                                (sceneStyle ? " scene " : " plain ") + (glyph ? glyph : "");
        return sprites.get(key, size + QSizeF(2 * shadowMargin, 2 * shadowMargin), [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.translate(shadowMargin, shadowMargin);
            drawMiniWindow(q, size, sceneStyle ? 1 : 0, glyph, c);
        });
    };
    scene = std::clamp(scene, 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double opacity = p.opacity() * look.opacity;
    p.setOpacity(opacity);
    p.translate(look.frame.midX() + look.dx, look.frame.midY() + look.dy);
    p.rotate(look.rotation);
    p.scale(look.scale, look.scale);
    p.translate(-size.width() / 2 - shadowMargin, -size.height() / 2 - shadowMargin);
    // Between the styles the scene's fades in over the plain one.
    if (scene < 1) p.drawImage(QPointF(0, 0), picture(false));
    if (scene > 0) {
        p.setOpacity(opacity * scene);
        p.drawImage(QPointF(0, 0), picture(true));
    }
    p.restore();
}

// The drawn display: background, menu bar (with an accessory at its right), the content,
// the Dock, and its edge; `dimmed` blends into the disconnected look. The background and the
// Dock are pictures painted once.
void drawMiniDisplay(QPainter& p, double dimmed, const DrawingColours& c, SpriteCache& sprites,
                     const std::function<void(const QRectF&)>& accessory,
                     const std::function<void()>& content) {
    dimmed = std::clamp(dimmed, 0.0, 1.0);
    const QRectF r(0, 0, displayWidth, displayHeight);
    auto shape = [&r] {
        QPainterPath path;
        path.addRoundedRect(r, 12, 12);
        return path;
    };
    const QImage& background = sprites.get("display background", r.size(), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, withAlpha(c.accent, 0.10));
        gradient.setColorAt(1, withAlpha(c.accent, 0.03));
        q.fillPath(shape(), gradient);
        q.setClipPath(shape());
        q.fillRect(QRectF(0, 0, displayWidth, 15), withAlpha(c.primary, 0.06));
    });
    const QImage& dock = sprites.get("display dock", r.size(), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        const double tiles = 6 * 10 + 5 * 4;
        const QRectF tray((displayWidth - tiles - 12) / 2, displayHeight - 5 - 16, tiles + 12, 16);
        QPainterPath trayShape;
        trayShape.addRoundedRect(tray, 8, 8);
        q.fillPath(trayShape, withAlpha(c.primary, 0.06));
        q.setPen(Qt::NoPen);
        q.setBrush(withAlpha(c.primary, 0.13));
        for (int i = 0; i < 6; ++i)
            q.drawRoundedRect(QRectF(tray.left() + 6 + i * 14, tray.top() + 3, 10, 10), 2.5, 2.5);
    });
    const QImage& mask = sprites.get("display shape", r.size(), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.fillPath(shape(), Qt::black);
    });
    p.save();
    p.setOpacity(p.opacity() * lerp(1.0, 0.55, dimmed));
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(QPointF(0, 0), background);
    if (accessory) accessory(QRectF(0, 0, displayWidth, 15).adjusted(8, 0, -8, 0));
    if (content) content();
    p.drawImage(QPointF(0, 0), dock);
    // What reached into the rounded corners is cut away.
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPointF(0, 0), mask);
    p.restore();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(p.opacity() * lerp(1.0, 0.55, dimmed));
    QPen edge(mix(withAlpha(c.primary, 0.18), withAlpha(c.primary, 0.08), dimmed), 1);
    if (dimmed >= 0.5) edge.setDashPattern({4, 3});
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    p.restore();
}

// The "9:00" chip in the menu bar; `fired` blends idle (0) into fired (1), overshooting with its
// spring. Its text is laid out once.
void drawTriggerChip(QPainter& p, const QRectF& bar, double fired, const DrawingColours& c, ChipText& text) {
    if (!text.laidOut) {
        QFont font = systemFont(8, QFont::DemiBold);
        font.setFamily(brand::dataFont().family());
        const QFontMetricsF metrics(font);
        text.font = font;
        text.width = metrics.horizontalAdvance(QStringLiteral("9:00"));
        text.height = metrics.height();
        text.ascent = metrics.ascent();
        text.text = QStaticText(QStringLiteral("9:00"));
        text.text.setTextFormat(Qt::PlainText);
        text.text.prepare(QTransform(), font);
        text.laidOut = true;
    }
    const double textWidth = text.width;
    const QSizeF size(6 + 8 + 3 + textWidth + 6, text.height + 3);
    const QRectF chip(bar.right() - size.width(), bar.center().y() - size.height() / 2, size.width(),
                      size.height());
    const double f = std::clamp(fired, 0.0, 1.0);
    p.save();
    p.translate(chip.center());
    const double scale = 1 + 0.1 * fired;
    p.scale(scale, scale);
    const QRectF local(-chip.width() / 2, -chip.height() / 2, chip.width(), chip.height());
    QPainterPath capsule;
    capsule.addRoundedRect(local, local.height() / 2, local.height() / 2);
    p.fillPath(capsule, mix(withAlpha(c.primary, 0.08), c.accent, f));
    const QColor ink = mix(c.secondary, QColor(Qt::white), f);
    drawSymbol(p, QStringLiteral("clock"), QRectF(local.left() + 6, local.center().y() - 4, 8, 8), ink, 1.3);
    p.setPen(ink);
    p.setFont(text.font);
    p.drawStaticText(QPointF(local.left() + 6 + 8 + 3, local.center().y() - text.height / 2), text.text);
    // The outline that grows away and fades as it fires.
    const double ringScale = lerp(1.0, 1.6, fired);
    p.scale(ringScale / scale, ringScale / scale);
    p.setPen(QPen(withAlpha(c.accent, lerp(0.5, 0.0, f)), 1.0 / ringScale));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsule);
    p.restore();
}

}  // namespace

void SpriteCache::setPixelRatio(qreal ratio) {
    if (ratio == ratio_) return;
    ratio_ = ratio;
    images_.clear();
}

const QImage& SpriteCache::get(const std::string& key, QSizeF size,
                               const std::function<void(QPainter&)>& paint) {
    auto found = images_.find(key);
    if (found != images_.end()) return found->second;
    QImage image((size * ratio_).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio_);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter);
    }
    return images_.emplace(key, std::move(image)).first->second;
}

double curveProgress(const Curve& curve, double since) {
    const double t = since - curve.delay;
    if (t <= 0) return 0;
    if (curve.kind == Curve::Kind::spring) {
        if (t >= Motion::springSeconds({curve.seconds, curve.damping})) return 1;
        return Motion::springAt({curve.seconds, curve.damping}, t);
    }
    if (curve.seconds <= 0 || t >= curve.seconds) return 1;
    const double x = t / curve.seconds;
    switch (curve.kind) {
        case Curve::Kind::easeOut:
            return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(x);
        case Curve::Kind::easeIn:
            return QEasingCurve(QEasingCurve::InQuad).valueForProgress(x);
        case Curve::Kind::easeInOut:
            return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(x);
        case Curve::Kind::linear:
        case Curve::Kind::spring:
            break;
    }
    return x;
}

double curveSeconds(const Curve& curve) {
    const double length = curve.kind == Curve::Kind::spring
                              ? Motion::springSeconds({curve.seconds, curve.damping})
                              : curve.seconds;
    return curve.delay + length;
}

// ---- PhaseLoop

PhaseLoop::PhaseLoop(std::array<Curve, phaseCount> entering) {
    for (int i = 0; i < phaseCount; ++i) {
        lengths_[i] = curveSeconds(entering[i]);
        cycle_ += lengths_[i];
    }
}

std::vector<PhaseLoop::Entry> PhaseLoop::entriesUntil(double seconds) const {
    std::vector<Entry> entries;
    if (seconds < 0) return entries;
    // Entries of cycle k start at k × cycle with the change into the second phase.
    const long long current = static_cast<long long>(std::floor(seconds / cycle_));
    for (long long k = std::max(0LL, current - 1); k <= current; ++k) {
        double at = static_cast<double>(k) * cycle_;
        for (int j = 1; j <= phaseCount; ++j) {
            const int to = j % phaseCount;
            if (at > seconds) return entries;
            entries.push_back({at, j - 1, to});
            at += lengths_[to];
        }
    }
    return entries;
}

int PhaseLoop::phaseAt(double seconds) const {
    const auto entries = entriesUntil(seconds);
    return entries.empty() ? 0 : entries.back().to;
}

std::vector<double> PhaseLoop::values(double seconds, const std::function<std::vector<double>(int)>& look,
                                      const std::function<Curve(int, int)>& curve) const {
    const auto entries = entriesUntil(seconds);
    if (entries.empty()) return look(0);
    // Only the entries that change something animate; between them the values rest.
    std::vector<Entry> changes;
    for (const auto& e : entries)
        if (look(e.from) != look(e.to)) changes.push_back(e);
    if (changes.empty()) return look(entries.back().to);
    // Each change starts from where the one before had brought the values at that moment.
    std::vector<double> start = look(changes.front().from);
    std::vector<double> value = start;
    for (std::size_t j = 0; j < changes.size(); ++j) {
        const auto& e = changes[j];
        const double until = j + 1 < changes.size() ? changes[j + 1].at : seconds;
        const auto target = look(e.to);
        const double progress = curveProgress(curve(e.from, e.to), until - e.at);
        for (std::size_t v = 0; v < value.size(); ++v) value[v] = lerp(start[v], target[v], progress);
        start = value;
    }
    return value;
}

// ---- LoopingIllustration

LoopingIllustration::LoopingIllustration(MainLoop& loop, std::array<Curve, phaseCount> entering,
                                         std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent),
      loop_(entering),
      reduceMotion_(std::move(reduceMotion)),
      clock_(new Motion::FrameClock(loop, this, [this](double s) { frame(s); })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    wasStill_ = isStill();
}

LoopingIllustration::~LoopingIllustration() = default;

bool LoopingIllustration::isStill() const { return reduceMotion_ && reduceMotion_(); }
bool LoopingIllustration::isLooping() const { return !isStill() && clock_->isRunning(); }
bool LoopingIllustration::isTicking() const { return !isStill() && clock_->isTicking(); }
double LoopingIllustration::seconds() const { return clock_->seconds(); }

int LoopingIllustration::phase() const { return isStill() ? phaseCount - 1 : loop_.phaseAt(seconds()); }

void LoopingIllustration::advance(double s) { clock_->advance(s); }

void LoopingIllustration::frame(double s) {
    if (isStill()) return;
    // Only a frame that shows something else is drawn: the rests between the changes (the
    // hold, a spring's last invisible fraction) cost no painting.
    std::vector<long> key = frameKey(s);
    if (key == shownKey_) return;
    shownKey_ = std::move(key);
    frameSeconds_ = s;
    ++framesAskedFor_;
    frame_.invalidate();
    update();
}

void LoopingIllustration::showEvent(QShowEvent* event) {
    clock_->reset();
    shownKey_.clear();
    frameSeconds_ = 0;
    frame_.invalidate();
    if (!isStill()) clock_->start();
    QWidget::showEvent(event);
}

void LoopingIllustration::hideEvent(QHideEvent* event) {
    clock_->stop();
    QWidget::hideEvent(event);
}

void LoopingIllustration::paintEvent(QPaintEvent*) {
    const bool still = isStill();
    if (still != wasStill_) {
        // The setting changed while shown: a still picture, or the loop afresh from its start.
        wasStill_ = still;
        clock_->reset();
        shownKey_.clear();
        frameSeconds_ = 0;
        frame_.invalidate();
        if (still)
            clock_->stop();
        else if (isVisible())
            clock_->start();
    }
    const double at = still ? forever : frameSeconds_;
    const DrawingColours colours = coloursOf(this);
    if (colours != shownColours_) {
        // The appearance changed.
        shownColours_ = colours;
        sprites_.clear();
        frame_.invalidate();
    }
    sprites_.setPixelRatio(devicePixelRatioF());
    const int left = (width() - static_cast<int>(displayWidth)) / 2;
    QPainter painter(this);
    frame_.draw(this, painter, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(left, 0);
        paintAt(p, at, still, colours);
    });
}

// ---- StagingIllustration

namespace {

std::array<Curve, phaseCount> stagingCurves() {
    std::array<Curve, phaseCount> curves;
    for (int i = 0; i < phaseCount; ++i) curves[i] = stagingPhaseCurve(static_cast<StagingPhase>(i));
    return curves;
}

std::array<Curve, phaseCount> snapBackCurves() {
    std::array<Curve, phaseCount> curves;
    for (int i = 0; i < phaseCount; ++i) curves[i] = snapBackPhaseCurve(static_cast<SnapBackPhase>(i));
    return curves;
}

StagingPhase staging(int phase) { return static_cast<StagingPhase>(phase); }
SnapBackPhase snapBack(int phase) { return static_cast<SnapBackPhase>(phase); }

}  // namespace

StagingIllustration::StagingIllustration(MainLoop& loop, std::function<bool()> reduceMotion, QWidget* parent)
    : LoopingIllustration(loop, stagingCurves(), std::move(reduceMotion), parent) {
    setFixedSize(static_cast<int>(displayWidth), static_cast<int>(displayHeight));
}

WindowLook StagingIllustration::clutterAt(int i, double seconds) const {
    return clutterLook(i, isStill() ? forever : seconds);
}

WindowLook StagingIllustration::sceneAt(int i, double seconds) const {
    return sceneLook(i, isStill() ? forever : seconds);
}

WindowLook StagingIllustration::clutterLook(int i, double seconds) const {
    if (seconds == forever) return clutterWindow(i, StagingPhase::hold);
    return fromValues(loop().values(
                          seconds, [i](int p) { return toValues(clutterWindow(i, staging(p))); },
                          [i](int from, int to) {
                              return clutterCleared(staging(from)) != clutterCleared(staging(to))
                                         ? clutterCurve(i)
                                         : stagingPhaseCurve(staging(to));
                          }),
                      nullptr);
}

WindowLook StagingIllustration::sceneLook(int i, double seconds) const {
    if (seconds == forever) return sceneWindow(i, StagingPhase::hold);
    return fromValues(loop().values(
                          seconds, [i](int p) { return toValues(sceneWindow(i, staging(p))); },
                          [i](int from, int to) {
                              return sceneStaged(staging(from)) != sceneStaged(staging(to))
                                         ? sceneCurve(i)
                                         : stagingPhaseCurve(staging(to));
                          }),
                      nullptr);
}

double StagingIllustration::firedAt(double seconds) const {
    if (seconds == forever) return 1;
    return loop().values(
        seconds, [](int phase) { return std::vector<double>{chipFired(staging(phase)) ? 1.0 : 0.0}; },
        [](int, int to) { return stagingPhaseCurve(staging(to)); })[0];
}

std::vector<long> StagingIllustration::frameKey(double seconds) const {
    std::vector<long> key{step(firedAt(seconds), 1.0 / 256)};
    for (int i = 0; i < windowCount; ++i) {
        addKey(key, toValues(clutterLook(i, seconds)));
        addKey(key, toValues(sceneLook(i, seconds)));
    }
    return key;
}

void StagingIllustration::paintAt(QPainter& p, double seconds, bool, const DrawingColours& c) const {
    // Away from the view: `seconds` alone says whether the picture is the still one.
    const double fired = firedAt(seconds);
    drawMiniDisplay(
        p, 0, c, sprites(), [&](const QRectF& bar) { drawTriggerChip(p, bar, fired, c, chipText_); },
        [&] {
            for (int i = 0; i < windowCount; ++i)
                drawWindowAt(p, clutterLook(i, seconds), 0, nullptr, c, sprites());
            for (int i = 0; i < windowCount; ++i)
                drawWindowAt(p, sceneLook(i, seconds), 1, sceneGlyphs[i], c, sprites());
        });
}

// ---- SnapBackIllustration

SnapBackIllustration::SnapBackIllustration(MainLoop& loop, std::function<bool()> reduceMotion,
                                           QWidget* parent)
    : LoopingIllustration(loop, snapBackCurves(), std::move(reduceMotion), parent) {
    setFixedSize(static_cast<int>(displayWidth), static_cast<int>(displayHeight) + 10 + 16);
}

WindowLook SnapBackIllustration::windowAt(int i, double seconds) const {
    if (isStill()) return snapBackWindow(i, SnapBackPhase::hold);
    return windowAt(i, seconds, nullptr);
}

WindowLook SnapBackIllustration::windowAt(int i, double seconds, double* scene) const {
    if (seconds == forever) {
        if (scene) *scene = 1;
        return snapBackWindow(i, SnapBackPhase::hold);
    }
    return fromValues(loop().values(
                          seconds, [i](int p) { return toValues(snapBackWindow(i, snapBack(p))); },
                          [i](int from, int to) {
                              return heaped(snapBack(from)) != heaped(snapBack(to))
                                         ? snapBackWindowCurve(i, snapBack(to))
                                         : snapBackPhaseCurve(snapBack(to));
                          }),
                      scene);
}

double SnapBackIllustration::dimmedAt(double seconds) const {
    if (seconds == forever) return 0;
    return loop().values(
        seconds, [](int phase) { return std::vector<double>{displayDimmed(snapBack(phase)) ? 1.0 : 0.0}; },
        [](int, int to) { return snapBackPhaseCurve(snapBack(to)); })[0];
}

StatusLabel SnapBackIllustration::label() const { return statusLabel(snapBack(phase())); }

StatusLabel SnapBackIllustration::labelAt(double seconds) const {
    return statusLabel(seconds == forever ? SnapBackPhase::hold : snapBack(loop().phaseAt(seconds)));
}

std::vector<long> SnapBackIllustration::frameKey(double seconds) const {
    std::vector<long> key{step(dimmedAt(seconds), 1.0 / 256), labelAt(seconds).accent ? 1L : 0L};
    for (int i = 0; i < windowCount; ++i) {
        double scene = 0;
        std::vector<double> values = toValues(windowAt(i, seconds, &scene));
        values.back() = scene;
        addKey(key, values);
    }
    return key;
}

void SnapBackIllustration::paintAt(QPainter& p, double seconds, bool, const DrawingColours& c) const {
    drawMiniDisplay(p, dimmedAt(seconds), c, sprites(), {}, [&] {
        for (int i = 0; i < windowCount; ++i) {
            double scene = 0;
            const WindowLook look = windowAt(i, seconds, &scene);
            drawWindowAt(p, look, scene, nullptr, c, sprites());
        }
    });
    // The status label under the display.
    const StatusLabel status = labelAt(seconds);
    const QColor ink = status.accent ? c.accent : c.secondary;
    const QFont font = brand::dataFont();
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(QString::fromStdString(status.text));
    const double rowWidth = 14 + 5 + textWidth;
    const double top = displayHeight + 10;
    const double left = (displayWidth - rowWidth) / 2;
    drawSymbol(p, QString::fromStdString(status.symbol), QRectF(left, top + 1, 14, 14), ink, 1.0);
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(left + 19, top, textWidth + 2, 16), Qt::AlignVCenter,
               QString::fromStdString(status.text));
}

// ---- PermissionBadge

PermissionBadge::PermissionBadge(MainLoop& loop, bool granted, std::function<bool()> reduceMotion,
                                 QWidget* parent)
    : QWidget(parent),
      granted_(granted),
      reduceMotion_(std::move(reduceMotion)),
      clock_(new Motion::FrameClock(loop, this, [this](double) {
          // Once every change has played out, the badge rests: no more frames.
          if (settled()) clock_->stop();
          frame_.invalidate();
          update();
      })) {
    setFixedSize(140, 120);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    from_ = look();
}

PermissionBadge::~PermissionBadge() = default;

BadgeLook PermissionBadge::look() const {
    return badgeLook(granted_, burst_, reduceMotion_ && reduceMotion_());
}

void PermissionBadge::setGranted(bool granted) {
    if (granted == granted_) return;
    from_ = look();
    const bool was = granted_;
    granted_ = granted;
    grantChangedAt_ = clock_->seconds();
    const int next = nextBurst(burst_, was, granted);
    if (next != burst_) {
        burst_ = next;
        ++bounces_;
        burstAt_ = clock_->seconds();
    }
    clock_->start();
    frame_.invalidate();
    update();
}

void PermissionBadge::advance(double s) { clock_->advance(s); }

bool PermissionBadge::isAnimating() const { return clock_->isRunning(); }

double PermissionBadge::since(double at) const {
    return clock_->isRunning() || !Motion::instant() ? clock_->seconds() - at : forever;
}

bool PermissionBadge::settled() const {
    const double burstLength =
        std::max({curveSeconds(badgeBurstCurve()), curveSeconds(sparkCurve()), badgeBounceSeconds});
    return since(grantChangedAt_) >= curveSeconds(badgeGrantCurve()) && since(burstAt_) >= burstLength;
}

void PermissionBadge::paintEvent(QPaintEvent*) {
    const DrawingColours c = coloursOf(this);
    if (c != shownColours_) {
        shownColours_ = c;
        frame_.invalidate();
    }
    const BadgeLook from = from_;
    const BadgeLook to = look();
    const int bursts = burst_;
    const double grant = curveProgress(badgeGrantCurve(), since(grantChangedAt_));
    const double burst = std::clamp(curveProgress(badgeBurstCurve(), since(burstAt_)), 0.0, 1.0);
    const double out = std::clamp(curveProgress(sparkCurve(), since(burstAt_)), 0.0, 1.0);
    const double bounceTime = since(burstAt_);
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPainter onto(this);
    frame_.draw(this, onto, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // The disc.
        const double discScale = lerp(from.discScale, to.discScale, grant);
        const double discOpacity = lerp(from.discOpacity, to.discOpacity, std::clamp(grant, 0.0, 1.0));
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(c.accent, discOpacity));
        p.drawEllipse(centre, 46 * discScale, 46 * discScale);
        // The outline ring: it fades with the grant and grows away with the burst.
        const double ringOpacity =
            lerp(from.ringOpacity, to.ringOpacity, bursts > 0 ? burst : std::clamp(grant, 0.0, 1.0));
        const double ringScale = lerp(from.ringScale, to.ringScale, burst);
        if (ringOpacity > 0.001) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withAlpha(c.accent, 0.35 * ringOpacity), 1));
            p.drawEllipse(centre, 45.5 * ringScale, 45.5 * ringScale);
        }
        // The sparks of the last burst.
        if (to.showsBurst) {
            for (int i = 0; i < sparkCount; ++i) {
                const Spark before = spark(i, false);
                const Spark after = spark(i, true);
                const double opacity = lerp(before.opacity, after.opacity, out);
                if (opacity <= 0.001) continue;
                p.save();
                p.translate(centre + QPointF(lerp(before.dx, after.dx, out), lerp(before.dy, after.dy, out)));
                p.rotate(before.angle + 90);
                p.setPen(Qt::NoPen);
                p.setBrush(withAlpha(before.dim ? c.accentDim : c.accent, opacity));
                p.drawRoundedRect(QRectF(-1.5, -before.length / 2, 3, before.length), 1.5, 1.5);
                p.restore();
            }
        }
        // The symbol, which bounces once per burst.
        const double bounce = bursts > 0 && bounceTime < badgeBounceSeconds
                                  ? 1 + 0.15 * std::sin(M_PI * bounceTime / badgeBounceSeconds)
                                  : 1.0;
        const double side = 48 * bounce;
        drawSymbol(p, QString::fromStdString(to.symbol),
                   QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), c.accent, 0.9);
    });
}

}  // namespace ordalux
