// Time and calendar triggers: their scheduler and monitor, and a fired trigger handed to the
// meeting follow-up (which counts down, applies and follows the meeting).

#include "app/analytics/Analytics.h"
#include "app/controller/AppController.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "engine/automation/TimeTriggerScheduler.h"

namespace ordalux {

namespace {

// The calendars of a composition that has none: never any access, never an event.
class NoCalendars final : public CalendarStore {
  public:
    int authorizationStatus() const override { return restricted; }
    void requestFullAccess(std::function<void(bool, std::optional<std::string>)> completion) override {
        if (completion) completion(false, std::nullopt);
    }
    std::vector<CalendarEvent> events(Date, Date) override { return {}; }
    std::uint64_t addStoreChangedObserver(std::function<void()>) override { return 0; }
    void removeStoreChangedObserver(std::uint64_t) override {}
};

}  // namespace

TimeTriggerScheduler& AppController::timeTriggers() {
    if (!timeTriggers_) {
        std::weak_ptr<AppController> weak = weak_from_this();
        timeTriggers_ = TimeTriggerScheduler::make(
            triggers_,
            [weak](const TriggerRecord& record) {
                if (auto self = weak.lock()) self->triggerFired(record, std::nullopt, std::nullopt);
            },
            services_.platform.loop, services_.wallClock);
    }
    return *timeTriggers_;
}

CalendarTriggerMonitor& AppController::calendarMonitor() {
    if (!calendarMonitor_) {
        CalendarStore* calendars = services_.calendars;
        if (!calendars) {
            noCalendars_ = std::make_unique<NoCalendars>();
            calendars = noCalendars_.get();
        }
        std::weak_ptr<AppController> weak = weak_from_this();
        calendarMonitor_ = CalendarTriggerMonitor::make(
            triggers_,
            [weak](const TriggerRecord& record, const CalendarMeeting& meeting) {
                if (auto self = weak.lock()) self->triggerFired(record, meeting.title, meeting);
            },
            *calendars, services_.platform.loop);
        calendarMonitor_->onCalendarChanged = [weak] {
            if (auto self = weak.lock()) self->followCalendarMeeting();
        };
    }
    return *calendarMonitor_;
}

void AppController::startCalendarMonitorIfWanted() {
    if (triggers_->hasEnabledCalendarVideo())
        calendarMonitor().start();
    else
        calendarMonitor().stop();
}

void AppController::triggerFired(const TriggerRecord& record, const std::optional<std::string>& eventTitle,
                                 const std::optional<CalendarMeeting>& meeting) {
    if (isPaused_) return;
    const auto scene = scenes_->scene(record.sceneID);
    if (!scene) return;
    if (services_.analytics) services_.analytics->trackTriggerFired(std::string(record.kind.analyticsName()));
    followUp_->fired(record, *scene, eventTitle, meeting);
}

void AppController::followCalendarMeeting() { followUp_->follow(); }

}  // namespace ordalux
