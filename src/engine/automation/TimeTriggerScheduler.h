#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/async/MainLoop.h"
#include "core/automation/TriggerStore.h"
#include "platform/WallClock.h"

namespace ordalux {

// Fires the enabled time triggers at their moments with a single one-shot timer set to the
// earliest next moment; after each firing it sets itself up again. It reloads by itself when
// the machine wakes and when the clock or the time zone changes, and skips a firing that comes
// more than a minute after its moment (after a sleep, say), so a scene is never applied at a
// time the user no longer expects.
class TimeTriggerScheduler final : public std::enable_shared_from_this<TimeTriggerScheduler> {
  public:
    using Fire = std::function<void(const TriggerRecord&)>;

    // How late a firing may come and still run.
    static constexpr Duration lateness = std::chrono::seconds{60};
    // How far back a clock may be set and still not repeat moments already handled.
    static constexpr Duration handledHorizon = std::chrono::hours{24};

    static std::shared_ptr<TimeTriggerScheduler> make(std::shared_ptr<const TriggerStore> store, Fire fire,
                                                      MainLoop& loop, WallClock& clock);
    ~TimeTriggerScheduler();
    TimeTriggerScheduler(const TimeTriggerScheduler&) = delete;
    TimeTriggerScheduler& operator=(const TimeTriggerScheduler&) = delete;

    // Cancels the pending timer and arms one for the earliest next moment among the enabled
    // time triggers, or none.
    void reload();

    // The moment and trigger the pending timer is set for.
    std::optional<Date> pendingMoment() const;
    std::optional<TriggerRecord> pendingTrigger() const;

  private:
    struct Passkey {};

  public:
    TimeTriggerScheduler(Passkey, std::shared_ptr<const TriggerStore> store, Fire fire, MainLoop& loop,
                         WallClock& clock);

  private:
    struct Armed {
        TimerHandle timer;
        Date moment;
        TriggerRecord record;  // as it was when armed
    };

    void arm();
    void timerFired(Date moment, const TriggerRecord& record);

    std::shared_ptr<const TriggerStore> store_;
    Fire fire_;
    MainLoop& loop_;
    WallClock& clock_;
    std::optional<Armed> armed_;
    // The last moment that fired or was skipped: moments are sought after it even when the
    // clock reads up to a day earlier, so a clock set back cannot fire the same moment twice.
    // A clock set back further was plainly wrong before, and the triggers follow the corrected one.
    std::optional<Date> handled_;
    std::uint64_t clockObserver_ = 0;
};

}  // namespace ordalux
