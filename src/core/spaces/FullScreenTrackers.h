#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/async/MainLoop.h"
#include "core/base/Geometry.h"
#include "core/spaces/WindowSample.h"

namespace ordalux {

// How the exit of one window from full screen ended.
enum class FullScreenExitOutcome {
    minimized,         // minimized (after leaving full screen, or already)
    stayedFullScreen,  // still in full screen when the exit time ran out
    minimizeRefused,   // left full screen but did not minimize in time
    gone,              // could no longer be read
};

std::string toString(FullScreenExitOutcome outcome);
std::optional<FullScreenExitOutcome> fullScreenExitOutcomeFromString(std::string_view raw);

// A window that was asked to leave full screen, so that stage clearing can minimize it
// once it has left and its frame has held still. The caller polls the window every
// `pollInterval`, passes a fresh sample and the time since it started polling, and does
// what the step asks for until a step is `finished`.
class FullScreenExitTracker {
  public:
    static constexpr Duration pollInterval = std::chrono::milliseconds(250);
    static constexpr Duration exitTimeout = std::chrono::seconds(3);
    static constexpr Duration fullScreenFrameGrace = std::chrono::milliseconds(1500);
    static constexpr Duration minimizeTimeout = std::chrono::milliseconds(1500);

    struct Step {
        enum class Kind { finished, wait, minimize };
        Kind kind = Kind::wait;
        std::optional<FullScreenExitOutcome> outcome;  // only with `finished`

        static Step finished(FullScreenExitOutcome o) { return Step{Kind::finished, o}; }
        static Step wait() { return Step{Kind::wait, std::nullopt}; }
        static Step minimize() { return Step{Kind::minimize, std::nullopt}; }

        bool operator==(const Step&) const = default;
    };

    // `fullScreenFrame`: the window's frame while it was in full screen, when known.
    explicit FullScreenExitTracker(std::optional<Rect> fullScreenFrame) : fullScreenFrame_(fullScreenFrame) {}

    Step step(const std::optional<WindowSample>& sample, Duration elapsed);

    bool operator==(const FullScreenExitTracker&) const = default;

  private:
    Step requestMinimize(Duration elapsed);

    std::optional<Rect> fullScreenFrame_;
    std::optional<Rect> lastFrame_;
    std::optional<Duration> minimizeRequestedAt_;
};

// A window that a revert puts back into full screen: it is asked only once its frame has
// held still over one poll, and given up on `timeout` after the caller started polling.
class FullScreenReentryTracker {
  public:
    static constexpr Duration pollInterval = std::chrono::milliseconds(250);
    static constexpr Duration timeout = std::chrono::seconds(4);

    struct Step {
        enum class Kind { finished, wait, enterFullScreen };
        Kind kind = Kind::wait;
        bool isFullScreen = false;  // only meaningful with `finished`

        static Step finished(bool inFullScreen) { return Step{Kind::finished, inFullScreen}; }
        static Step wait() { return Step{Kind::wait, false}; }
        static Step enterFullScreen() { return Step{Kind::enterFullScreen, false}; }

        bool operator==(const Step&) const = default;
    };

    FullScreenReentryTracker() = default;

    Step step(const std::optional<WindowSample>& sample, Duration elapsed);

    bool operator==(const FullScreenReentryTracker&) const = default;

  private:
    std::optional<Rect> lastFrame_;
    bool requested_ = false;
};

// Readable forms of the steps, for logs and test failures.
std::string toString(const FullScreenExitTracker::Step& step);
std::string toString(const FullScreenReentryTracker::Step& step);

}  // namespace ordalux
