#pragma once

#include <array>
#include <optional>
#include <string>

namespace ordalux {

// The onboarding's drawings as numbers: the splash's entrance, the two looping illustrations
// (their phases, what each phase shows and how each change is animated) and the permission
// badge with its burst of sparks. The views only draw and time what these tables say.
namespace OnboardingArt {

// How a change is animated. Springs are given by response (seconds) and damping fraction;
// the curves by their duration.
struct Curve {
    enum class Kind { easeOut, easeIn, easeInOut, linear, spring };
    Kind kind = Kind::easeOut;
    double seconds = 0;  // duration, or the spring's response
    double damping = 1;  // springs only; below 1 it overshoots
    double delay = 0;
    bool operator==(const Curve&) const = default;
};
Curve easeOut(double seconds);
Curve easeInOut(double seconds);
Curve linear(double seconds);
Curve spring(double response, double damping, double delay = 0);

// A rectangle in the drawn display's 340 x 196 space, origin top left, y down.
struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool operator==(const Box&) const = default;
};

// One drawn window as a phase shows it.
struct WindowLook {
    Box frame;
    double rotation = 0;  // degrees, clockwise
    double scale = 1;     // about the frame's centre
    double dx = 0, dy = 0;
    double opacity = 1;
    bool isScene = false;
    bool operator==(const WindowLook&) const = default;
};

inline constexpr double displayWidth = 340;
inline constexpr double displayHeight = 196;
inline constexpr int phaseCount = 5;
inline constexpr int windowCount = 3;

// ---- Splash

struct SplashLook {
    double glowOpacity, glowScale;
    double iconOpacity, iconScale, iconOffset;  // offset: points down
    double textOpacity, textOffset;
    bool operator==(const SplashLook&) const = default;
};
SplashLook splashLook(bool iconIn, bool textIn, bool reduceMotion);
// The entrance: the icon's and the text's animations (the text's carries its delay).
Curve splashIconCurve(bool reduceMotion);
Curve splashTextCurve(bool reduceMotion);

// ---- Staging (scenes): the chip fires, the clutter flies into the Dock, the scene rises.

enum class StagingPhase { cluttered, triggered, cleared, staged, hold };
inline constexpr std::array<const char*, 3> sceneGlyphs{"text.bubble", "calendar", "doc.text"};
Curve stagingPhaseCurve(StagingPhase phase);
bool chipFired(StagingPhase phase);
WindowLook clutterWindow(int i, StagingPhase phase);
WindowLook sceneWindow(int i, StagingPhase phase);
// Each window's own animation, used when the value it follows changes.
Curve clutterCurve(int i);
Curve sceneCurve(int i);
bool clutterCleared(StagingPhase phase);
bool sceneStaged(StagingPhase phase);

// ---- Snap back: unplugged, the windows heap, plugged back, they snap back one by one.

enum class SnapBackPhase { arranged, unplugged, heap, replugged, hold };
Curve snapBackPhaseCurve(SnapBackPhase phase);
bool displayDimmed(SnapBackPhase phase);
bool heaped(SnapBackPhase phase);
bool restored(SnapBackPhase phase);
WindowLook snapBackWindow(int i, SnapBackPhase phase);
// Window i's own animation on entering `phase` (keyed on `heaped`).
Curve snapBackWindowCurve(int i, SnapBackPhase phase);
struct StatusLabel {
    std::string symbol;
    std::string text;
    bool accent;  // secondary otherwise
    bool operator==(const StatusLabel&) const = default;
};
StatusLabel statusLabel(SnapBackPhase phase);

// ---- Permission badge

struct BadgeLook {
    double discOpacity;  // of the accent colour
    double discScale;
    double ringOpacity;
    double ringScale;
    std::string symbol;
    bool showsBurst;
    bool operator==(const BadgeLook&) const = default;
};
BadgeLook badgeLook(bool granted, int burst, bool reduceMotion);
Curve badgeGrantCurve();
Curve badgeBurstCurve();
// The burst count after `granted` changed from `was` to `now` while shown.
int nextBurst(int burst, bool was, bool now);

inline constexpr int sparkCount = 12;
struct Spark {
    double angle;   // degrees, 0 right, clockwise
    double length;  // 3 points wide
    bool dim;       // accentDim instead of accent
    double dx, dy;  // from the badge's centre
    double opacity;
    bool operator==(const Spark&) const = default;
};
Spark spark(int i, bool out);
Curve sparkCurve();

}  // namespace OnboardingArt

}  // namespace ordalux
