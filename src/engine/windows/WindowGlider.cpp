#include "engine/windows/WindowGlider.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/windows/GlideCurve.h"

namespace ordalux::WindowGlider {
namespace {

struct Step {
    const Move* move = nullptr;
    Rect from;
    bool resizing = false;
    bool slow = false;
};

std::vector<Step> planSteps(const std::vector<Move>& moves) {
    std::vector<Step> steps;
    for (const Move& move : moves) {
        if (!move.window.accessibility) continue;
        const std::optional<Rect> current =
            AXWindow::readFrame(*move.window.accessibility, move.window.element);
        if (!current) continue;  // unreadable: it only gets the exact write
        const Rect from = current->standardized();
        const Rect to = move.target.standardized();
        double distance = std::hypot(to.minX() - from.minX(), to.minY() - from.minY());
        double sizeChange = 0;
        if (move.resize) {
            sizeChange = std::max(std::abs(to.width() - from.width()), std::abs(to.height() - from.height()));
            distance = std::max(distance, sizeChange);
        }
        if (!(distance >= jumpThreshold)) continue;
        steps.push_back(Step{&move, *current, move.resize && sizeChange >= jumpThreshold, false});
    }
    return steps;
}

void glide(MainLoop& loop, const std::vector<Move>& moves) {
    std::vector<Step> steps = planSteps(moves);
    if (steps.empty()) return;

    const Duration start = loop.now();
    Duration elapsed{0};
    while (elapsed < duration) {
        const double p = GlideCurve::progress(toSeconds(elapsed), toSeconds(duration));
        for (Step& step : steps) {
            if (step.slow) continue;
            const Rect frame = GlideCurve::lerp(step.from, step.move->target, p);
            const Duration before = loop.now();
            step.move->window.apply(frame.origin,
                                    step.resizing ? std::optional<Size>(frame.size) : std::nullopt);
            if (loop.now() - before > slowCallLimit) step.slow = true;
        }
        if (std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.slow; })) break;
        const Duration spent = loop.now() - start - elapsed;
        if (spent < frameInterval) loop.sleepBlocking(frameInterval - spent);
        elapsed = loop.now() - start;
    }
    // The last eased frame is never written: the exact targets follow.
}

}  // namespace

void perform(const Platform& platform, const std::vector<Move>& moves, bool animated) {
    if (animated && !platform.workspace.accessibilityDisplayShouldReduceMotion()) glide(platform.loop, moves);
    for (const Move& move : moves) {
        move.window.apply(move.target.origin,
                          move.resize ? std::optional<Size>(move.target.size) : std::nullopt);
    }
}

}  // namespace ordalux::WindowGlider
