#include "core/spaces/FullScreenTrackers.h"

#include <cmath>

namespace ordalux {

namespace {

// Edges and sizes of the standardised rectangle, computed so that an undefined number
// stays undefined (and every comparison with it fails).
double minX(const Rect& r) { return r.size.width < 0 ? r.origin.x + r.size.width : r.origin.x; }
double minY(const Rect& r) { return r.size.height < 0 ? r.origin.y + r.size.height : r.origin.y; }

// Two frames are near when their top-left corners and sizes each differ by at most `tolerance`.
bool isNear(const Rect& a, const Rect& b, double tolerance) {
    return std::abs(minX(a) - minX(b)) <= tolerance && std::abs(minY(a) - minY(b)) <= tolerance &&
           std::abs(std::abs(a.size.width) - std::abs(b.size.width)) <= tolerance &&
           std::abs(std::abs(a.size.height) - std::abs(b.size.height)) <= tolerance;
}

// A frame counts as holding still when it moved by at most one point between two polls.
constexpr double stillTolerance = 1.0;

}  // namespace

std::string toString(FullScreenExitOutcome outcome) {
    switch (outcome) {
        case FullScreenExitOutcome::minimized:
            return "minimized";
        case FullScreenExitOutcome::stayedFullScreen:
            return "stayedFullScreen";
        case FullScreenExitOutcome::minimizeRefused:
            return "minimizeRefused";
        case FullScreenExitOutcome::gone:
            return "gone";
    }
    return "";
}

std::optional<FullScreenExitOutcome> fullScreenExitOutcomeFromString(std::string_view raw) {
    for (auto o : {FullScreenExitOutcome::minimized, FullScreenExitOutcome::stayedFullScreen,
                   FullScreenExitOutcome::minimizeRefused, FullScreenExitOutcome::gone}) {
        if (toString(o) == raw) return o;
    }
    return std::nullopt;
}

FullScreenExitTracker::Step FullScreenExitTracker::requestMinimize(Duration elapsed) {
    minimizeRequestedAt_ = elapsed;
    return Step::minimize();
}

FullScreenExitTracker::Step FullScreenExitTracker::step(const std::optional<WindowSample>& sample,
                                                        Duration elapsed) {
    if (!sample) return Step::finished(FullScreenExitOutcome::gone);

    if (minimizeRequestedAt_) {
        if (sample->isMinimized) return Step::finished(FullScreenExitOutcome::minimized);
        if (elapsed - *minimizeRequestedAt_ >= minimizeTimeout) {
            return Step::finished(FullScreenExitOutcome::minimizeRefused);
        }
        return Step::wait();
    }

    // Already minimized by someone else: nothing left to do, and its frame means nothing.
    if (sample->isMinimized) return Step::finished(FullScreenExitOutcome::minimized);

    const std::optional<Rect> previous = lastFrame_;
    lastFrame_ = sample->frame;

    if (!sample->isFullScreen && previous && isNear(*previous, sample->frame, stillTolerance)) {
        // A window that still has its full-screen frame may be half-way through the
        // transition; give it the grace period before minimizing it.
        const bool keepsFullScreenFrame =
            fullScreenFrame_ && isNear(sample->frame, *fullScreenFrame_, stillTolerance);
        if (!keepsFullScreenFrame || elapsed >= fullScreenFrameGrace) return requestMinimize(elapsed);
    }

    if (elapsed < exitTimeout) return Step::wait();
    if (sample->isFullScreen) return Step::finished(FullScreenExitOutcome::stayedFullScreen);
    return requestMinimize(elapsed);
}

FullScreenReentryTracker::Step FullScreenReentryTracker::step(const std::optional<WindowSample>& sample,
                                                              Duration elapsed) {
    if (!sample) return Step::finished(false);
    if (sample->isFullScreen) return Step::finished(true);

    if (!requested_) {
        if (sample->isMinimized) {
            lastFrame_.reset();
        } else {
            const std::optional<Rect> previous = lastFrame_;
            lastFrame_ = sample->frame;
            if (previous && isNear(*previous, sample->frame, stillTolerance)) {
                requested_ = true;
                return Step::enterFullScreen();
            }
        }
    }

    // Counted from the start of polling, not from the request.
    if (elapsed >= timeout) return Step::finished(false);
    return Step::wait();
}

std::string toString(const FullScreenExitTracker::Step& step) {
    using Kind = FullScreenExitTracker::Step::Kind;
    switch (step.kind) {
        case Kind::finished:
            return "finished(" + (step.outcome ? toString(*step.outcome) : std::string("?")) + ")";
        case Kind::wait:
            return "wait";
        case Kind::minimize:
            return "minimize";
    }
    return "";
}

std::string toString(const FullScreenReentryTracker::Step& step) {
    using Kind = FullScreenReentryTracker::Step::Kind;
    switch (step.kind) {
        case Kind::finished:
            return step.isFullScreen ? "finished(true)" : "finished(false)";
        case Kind::wait:
            return "wait";
        case Kind::enterFullScreen:
            return "enterFullScreen";
    }
    return "";
}

}  // namespace ordalux
