#include "app/learning/DeskLearner.h"

#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

DeskLearner::DeskLearner(Platform platform, std::shared_ptr<LayoutStore> layouts,
                         std::shared_ptr<UsageStore> usage, Hooks hooks)
    : platform_(std::move(platform)),
      layouts_(std::move(layouts)),
      usage_(std::move(usage)),
      hooks_(std::move(hooks)) {}

DeskLearner::~DeskLearner() { timer_.cancel(); }

void DeskLearner::startTimer() {
    if (timer_.isActive()) return;
    timer_ = platform_.loop.every(interval, tolerance, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        learn();
        if (!alive.expired() && hooks_.tick) hooks_.tick();
    });
}

void DeskLearner::stopTimer() {
    timer_.cancel();
    timer_ = TimerHandle();
}

void DeskLearner::learn() {
    if (!hooks_.mayLearn()) return;
    const auto activity = hooks_.activity();
    auto current = WindowSnapshotter::fingerprint(platform_);
    const auto configID = hooks_.configID();
    std::optional<Fingerprint> last;
    if (lastFingerprint_ && lastFingerprint_->configID == configID) last = lastFingerprint_->entries;
    const auto existing = layouts_->layout(configID);
    if (!LearnGate::shouldLearn(current, last, existing.has_value(), activity)) return;

    const auto displays = hooks_.displays();
    auto snapshot = WindowSnapshotter::snapshot(platform_, displays);
    // An empty snapshot never overwrites a stored layout.
    if (snapshot.empty()) return;
    lastFingerprint_ = LearnedFingerprint{configID, std::move(current)};
    if (existing && existing->windows == snapshot) return;

    Layout layout;
    layout.configID = configID;
    layout.name = layouts_->deskName(configID);
    layout.layoutName = "Default";
    layout.savedAt = platform_.loop.wallNow();
    layout.displays = displays;
    layout.windows = std::move(snapshot);
    layouts_->saveLearned(layout);
    usage_->record(UsageEvent::desk(configID));
    if (hooks_.learned) hooks_.learned();
}

}  // namespace ordalux
