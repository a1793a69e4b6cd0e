#include "app/onboarding/OnboardingArt.h"

#include <cmath>
#include <numbers>

namespace ordalux::OnboardingArt {

namespace {

constexpr std::array<Box, 3> clutter{{{30, 30, 120, 82}, {120, 58, 130, 86}, {210, 26, 104, 70}}};
constexpr std::array<Box, 3> scene{{{14, 20, 176, 148}, {196, 20, 130, 71}, {196, 97, 130, 71}}};
constexpr std::array<Box, 3> layout{{{14, 20, 150, 94}, {170, 20, 156, 148}, {14, 120, 150, 48}}};
constexpr std::array<Box, 3> heap{{{100, 70, 150, 94}, {90, 40, 156, 148}, {120, 110, 150, 48}}};
constexpr std::array<double, 3> heapRotation{-4, 3, -2};
// Where cleared windows go: the middle of the drawn Dock.
constexpr double dockX = 170;
constexpr double dockY = 186;

}  // namespace

Curve easeOut(double seconds) { return {Curve::Kind::easeOut, seconds, 1, 0}; }
Curve easeInOut(double seconds) { return {Curve::Kind::easeInOut, seconds, 1, 0}; }
Curve linear(double seconds) { return {Curve::Kind::linear, seconds, 1, 0}; }
Curve spring(double response, double damping, double delay) {
    return {Curve::Kind::spring, response, damping, delay};
}

SplashLook splashLook(bool iconIn, bool textIn, bool reduceMotion) {
    SplashLook look{};
    look.glowOpacity = iconIn ? 1 : 0;
    look.glowScale = iconIn ? 1 : 0.6;
    look.iconOpacity = iconIn ? 1 : 0;
    look.iconScale = iconIn || reduceMotion ? 1 : 0.82;
    look.iconOffset = iconIn || reduceMotion ? 0 : 14;
    look.textOpacity = textIn ? 1 : 0;
    look.textOffset = textIn || reduceMotion ? 0 : 8;
    return look;
}

Curve splashIconCurve(bool reduceMotion) { return reduceMotion ? easeOut(0.3) : spring(0.8, 0.75); }
Curve splashTextCurve(bool reduceMotion) { return reduceMotion ? easeOut(0.3) : spring(0.6, 1.0, 0.35); }

Curve stagingPhaseCurve(StagingPhase phase) {
    switch (phase) {
        case StagingPhase::cluttered:
            return easeOut(0.35);
        case StagingPhase::triggered:
            return spring(0.45, 0.8);
        case StagingPhase::cleared:
            return spring(0.55, 1.0);
        case StagingPhase::staged:
            return spring(0.7, 0.85);
        case StagingPhase::hold:
            break;
    }
    return linear(1.4);
}

bool chipFired(StagingPhase phase) { return phase != StagingPhase::cluttered; }
bool clutterCleared(StagingPhase phase) { return phase >= StagingPhase::cleared; }
bool sceneStaged(StagingPhase phase) { return phase >= StagingPhase::staged; }

WindowLook clutterWindow(int i, StagingPhase phase) {
    WindowLook look;
    look.frame = clutter.at(i);
    if (clutterCleared(phase)) {
        look.scale = 0.08;
        look.dx = dockX - look.frame.midX();
        look.dy = dockY - look.frame.midY();
        look.opacity = 0;
    }
    return look;
}

WindowLook sceneWindow(int i, StagingPhase phase) {
    WindowLook look;
    look.frame = scene.at(i);
    look.isScene = true;
    if (!sceneStaged(phase)) {
        look.scale = 0.6;
        look.dy = 40;
        look.opacity = 0;
    }
    return look;
}

Curve clutterCurve(int i) { return spring(0.5, 1.0, 0.06 * i); }
Curve sceneCurve(int i) { return spring(0.6, 0.82, 0.09 * i); }

Curve snapBackPhaseCurve(SnapBackPhase phase) {
    switch (phase) {
        case SnapBackPhase::arranged:
            return easeOut(0.3);
        case SnapBackPhase::unplugged:
            return easeInOut(0.45);
        case SnapBackPhase::heap:
            return spring(0.55, 0.9);
        case SnapBackPhase::replugged:
            return easeOut(0.35);
        case SnapBackPhase::hold:
            break;
    }
    return linear(1.3);
}

bool displayDimmed(SnapBackPhase phase) {
    return phase == SnapBackPhase::unplugged || phase == SnapBackPhase::heap;
}
bool heaped(SnapBackPhase phase) { return phase == SnapBackPhase::heap; }
bool restored(SnapBackPhase phase) {
    return phase == SnapBackPhase::replugged || phase == SnapBackPhase::hold;
}

WindowLook snapBackWindow(int i, SnapBackPhase phase) {
    WindowLook look;
    look.isScene = restored(phase);
    look.frame = heaped(phase) ? heap.at(i) : layout.at(i);
    look.rotation = heaped(phase) ? heapRotation.at(i) : 0;
    return look;
}

Curve snapBackWindowCurve(int i, SnapBackPhase phase) {
    const bool back = restored(phase);
    return spring(0.55, back ? 0.72 : 0.95, back ? 0.07 * i : 0);
}

StatusLabel statusLabel(SnapBackPhase phase) {
    if (displayDimmed(phase)) return {"cable.connector.slash", "Undocked", false};
    return {"cable.connector", "Docked", true};
}

BadgeLook badgeLook(bool granted, int burst, bool reduceMotion) {
    BadgeLook look{};
    look.discOpacity = granted ? 0.18 : 0.10;
    look.discScale = granted ? 1.06 : 1.0;
    look.ringOpacity = burst == 0 && !granted ? 1 : 0;
    look.ringScale = burst >= 1 && !reduceMotion ? 1.9 : 1;
    look.symbol = granted ? "checkmark.shield.fill" : "lock.shield";
    look.showsBurst = burst >= 1 && !reduceMotion;
    return look;
}

Curve badgeGrantCurve() { return spring(0.5, 0.8); }
Curve badgeBurstCurve() { return easeOut(0.8); }

int nextBurst(int burst, bool was, bool now) { return !was && now ? burst + 1 : burst; }

Spark spark(int i, bool out) {
    const double angle = i * 30.0;
    const double radians = angle * std::numbers::pi / 180.0;
    Spark s{};
    s.angle = angle;
    s.length = i % 2 == 0 ? 9 : 6;
    s.dim = i % 3 == 0;
    s.dx = std::cos(radians) * (out ? 66 : 30);
    s.dy = std::sin(radians) * (out ? 58 : 26);
    s.opacity = out ? 0 : 1;
    return s;
}

Curve sparkCurve() { return easeOut(0.7); }

}  // namespace ordalux::OnboardingArt
