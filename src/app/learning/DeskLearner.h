#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/DisplayInfo.h"
#include "core/model/LearnGate.h"
#include "core/store/LayoutStore.h"
#include "core/store/UsageStore.h"
#include "platform/Platform.h"

namespace ordalux {

// Learns the current desk's layout: on a repeating timer and when asked, the windows become the
// desk's learned layout when they changed since the last time the gate said learn. What it needs
// to know of the program (whether learning is allowed, the desk, what the desk is busy with) it
// asks through its hooks, so its owner stays the one that knows.
class DeskLearner final {
  public:
    static constexpr Duration interval = seconds(90);
    static constexpr Duration tolerance = seconds(15);

    struct Hooks {
        std::function<bool()> mayLearn;                      // not paused, switched on, windows readable
        std::function<DeskActivity()> activity;              // a scene, a restore or a stash in progress
        std::function<std::string()> configID;               // the current desk
        std::function<std::vector<DisplayInfo>()> displays;  // its displays
        std::function<void()> learned;                       // after a new layout was saved
        std::function<void()> tick;                          // after every step of the timer
    };

    // The window fingerprint seen when the gate last said learn, with its desk.
    struct LearnedFingerprint {
        std::string configID;
        Fingerprint entries;
    };

    DeskLearner(Platform platform, std::shared_ptr<LayoutStore> layouts, std::shared_ptr<UsageStore> usage,
                Hooks hooks);
    ~DeskLearner();
    DeskLearner(const DeskLearner&) = delete;
    DeskLearner& operator=(const DeskLearner&) = delete;

    // One learning step.
    void learn();
    // Starts the repeating timer unless it runs.
    void startTimer();
    void stopTimer();
    bool isTimerRunning() const { return timer_.isActive(); }

    const std::optional<LearnedFingerprint>& lastFingerprint() const { return lastFingerprint_; }

  private:
    Platform platform_;
    std::shared_ptr<LayoutStore> layouts_;
    std::shared_ptr<UsageStore> usage_;
    Hooks hooks_;
    TimerHandle timer_;
    std::optional<LearnedFingerprint> lastFingerprint_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
