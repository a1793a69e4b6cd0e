#include "engine/automation/TimeTriggerScheduler.h"

#include <algorithm>

#include "core/automation/CalendarZone.h"
#include "core/automation/TriggerMath.h"
#include "core/base/AppLog.h"

namespace ordalux {

std::shared_ptr<TimeTriggerScheduler> TimeTriggerScheduler::make(std::shared_ptr<const TriggerStore> store,
                                                                 Fire fire, MainLoop& loop,
                                                                 WallClock& clock) {
    auto scheduler =
        std::make_shared<TimeTriggerScheduler>(Passkey{}, std::move(store), std::move(fire), loop, clock);
    std::weak_ptr<TimeTriggerScheduler> weak = scheduler;
    scheduler->clockObserver_ = clock.addChangeObserver([weak](WallClockChange change) {
        if (change == WallClockChange::willSleep) return;  // the wall time jumps only at wake
        if (auto self = weak.lock()) self->reload();
    });
    return scheduler;
}

TimeTriggerScheduler::TimeTriggerScheduler(Passkey, std::shared_ptr<const TriggerStore> store, Fire fire,
                                           MainLoop& loop, WallClock& clock)
    : store_(std::move(store)), fire_(std::move(fire)), loop_(loop), clock_(clock) {}

TimeTriggerScheduler::~TimeTriggerScheduler() {
    // The pending timer is left alone: its action finds the scheduler gone and does nothing.
    clock_.removeChangeObserver(clockObserver_);
}

void TimeTriggerScheduler::reload() { arm(); }

std::optional<Date> TimeTriggerScheduler::pendingMoment() const {
    if (!armed_) return std::nullopt;
    return armed_->moment;
}

std::optional<TriggerRecord> TimeTriggerScheduler::pendingTrigger() const {
    if (!armed_) return std::nullopt;
    return armed_->record;
}

void TimeTriggerScheduler::arm() {
    if (armed_) armed_->timer.cancel();
    armed_.reset();

    const Date now = loop_.wallNow();
    const Date after = handled_ && *handled_ > now && *handled_ - now <= handledHorizon ? *handled_ : now;
    const CalendarZone zone = clock_.zone();
    if (!zoneArithmeticCovers(std::chrono::floor<std::chrono::seconds>(after))) {
        // No next moment can be found from there: say so rather than stay silent.
        const auto& all = store_->all();
        if (std::any_of(all.begin(), all.end(),
                        [](const TriggerRecord& r) { return r.enabled && r.kind.asTime(); }))
            AppLog::shared().log(
                "time triggers: the clock reads a date outside the years 0000-9999; none is "
                "scheduled");
        return;
    }
    std::optional<std::pair<TriggerRecord, Date>> earliest;
    for (const TriggerRecord& record : store_->all()) {
        const TriggerKind::Time* time = record.kind.asTime();
        if (!record.enabled || !time) continue;
        auto moment = TriggerMath::nextFire(after, time->hour, time->minute, time->weekdays, zone);
        if (!moment) continue;
        // Only a strictly earlier moment replaces: of equal moments the first in store order wins.
        if (!earliest || *moment < earliest->second) earliest = std::make_pair(record, *moment);
    }
    if (!earliest) return;

    std::weak_ptr<TimeTriggerScheduler> weak = weak_from_this();
    const Date moment = earliest->second;
    const TriggerRecord record = earliest->first;
    const auto delay = std::chrono::duration_cast<Duration>(moment - now);
    TimerHandle timer = loop_.after(delay, [weak, &loop = loop_, moment, record] {
        loop.post([weak, moment, record] {
            if (auto self = weak.lock()) self->timerFired(moment, record);
        });
    });
    armed_ = Armed{timer, moment, record};
}

void TimeTriggerScheduler::timerFired(Date moment, const TriggerRecord& record) {
    const Date now = loop_.wallNow();
    if (now < moment) {
        // The wall clock was set back while the timer ran: wait for the moment itself.
        arm();
        return;
    }
    if (now - moment > lateness) {
        handled_ = moment;
        AppLog::shared().log("trigger missed: " + record.kind.description());
        arm();
        return;
    }
    handled_ = moment;
    fire_(record);
    AppLog::shared().log("trigger fired: " + record.kind.description());
    arm();
}

}  // namespace ordalux
