#include "engine/automation/CalendarTriggerMonitor.h"

#include <cstdlib>
#include <vector>

#include "core/automation/VideoLinkDetector.h"
#include "core/base/AppLog.h"

namespace ordalux {

std::shared_ptr<CalendarTriggerMonitor> CalendarTriggerMonitor::make(
    std::shared_ptr<const TriggerStore> store, Fire fire, CalendarStore& calendars, MainLoop& loop) {
    return std::make_shared<CalendarTriggerMonitor>(Passkey{}, std::move(store), std::move(fire), calendars,
                                                    loop);
}

CalendarTriggerMonitor::~CalendarTriggerMonitor() {
    timer_.cancel();
    if (storeObserver_) calendars_.removeStoreChangedObserver(*storeObserver_);
}

CalendarAuthorization CalendarTriggerMonitor::authorizationState() const {
    return authorizationFromStatus(calendars_.authorizationStatus());
}

void CalendarTriggerMonitor::requestAccess(std::function<void(bool)> completion) {
    calendars_.requestFullAccess(
        [&loop = loop_, completion = std::move(completion)](bool granted, std::optional<std::string>) {
            loop.post([completion, granted] {
                if (completion) completion(granted);
            });
        });
}

void CalendarTriggerMonitor::start() {
    if (timer_) return;
    std::weak_ptr<CalendarTriggerMonitor> weak = weak_from_this();
    timer_ = loop_.every(pollInterval, pollTolerance, [weak, &loop = loop_] {
        loop.post([weak] {
            if (auto self = weak.lock()) self->tick();
        });
    });
    storeObserver_ = calendars_.addStoreChangedObserver([weak, &loop = loop_] {
        loop.post([weak] {
            auto self = weak.lock();
            // A poll that found no access is made once the store tells of a change with
            // access: a store that is reached only after the monitor started (the calendar
            // service being found) would otherwise lose the whole first minute.
            if (self && self->missedForAccess_ &&
                self->calendars_.authorizationStatus() == CalendarStore::fullAccess) {
                self->tick();
                return;
            }
            if (self && self->onCalendarChanged) {
                auto changed = self->onCalendarChanged;
                changed();
            }
        });
    });
    tick();
}

void CalendarTriggerMonitor::stop() {
    timer_.cancel();
    timer_ = TimerHandle{};
    if (storeObserver_) calendars_.removeStoreChangedObserver(*storeObserver_);
    storeObserver_.reset();
}

std::string CalendarTriggerMonitor::searchText(const CalendarEvent& event) {
    std::string text;
    for (const auto* part : {&event.title, &event.location, &event.notes, &event.url}) {
        if (!*part) continue;
        if (!text.empty()) text += ' ';
        text += **part;
    }
    return text;
}

void CalendarTriggerMonitor::tick() {
    std::vector<TriggerRecord> triggers;
    for (const TriggerRecord& record : store_->all())
        if (record.enabled && record.kind.isCalendarVideo()) triggers.push_back(record);
    missedForAccess_ = false;
    if (triggers.empty()) return;
    if (calendars_.authorizationStatus() != CalendarStore::fullAccess) {
        missedForAccess_ = true;
        return;
    }

    // The meeting already followed is looked at before anything new fires.
    if (onCalendarChanged) {
        auto changed = onCalendarChanged;
        changed();
    }

    const Date now = loop_.wallNow();
    fired_.prune(now);
    for (const CalendarEvent& event : calendars_.events(now, now + std::chrono::hours{1})) {
        if (event.cancelled) continue;
        if (!VideoLinkDetector::containsVideoLink(searchText(event))) continue;
        if (!event.identifier) continue;
        // Tested once per event: every trigger whose lead covers the meeting at this poll fires.
        if (fired_.contains(*event.identifier, event.start)) continue;
        for (const TriggerRecord& trigger : triggers) {
            const std::int64_t lead = trigger.kind.asCalendarVideo()->leadMinutes;
            if (event.start <= now || !CalendarFollowUp::isWithin(now, event.start, lead)) continue;
            fired_.insert(*event.identifier, event.start);
            const std::string title = event.title.value_or("meeting");
            fire_(trigger, CalendarMeeting{*event.identifier, title, event.start, lead});
            AppLog::shared().log("calendar trigger fired for “" + title + "”");
        }
    }
}

std::optional<Date> CalendarTriggerMonitor::currentStart(const CalendarMeeting& meeting, Date now) {
    if (calendars_.authorizationStatus() != CalendarStore::fullAccess) return meeting.start;
    std::optional<Date> nearest;
    const auto distance = [&](Date start) {
        return std::chrono::abs(std::chrono::duration_cast<std::chrono::nanoseconds>(start - meeting.start));
    };
    for (const CalendarEvent& event :
         calendars_.events(now - std::chrono::hours{24}, now + std::chrono::hours{24 * 7})) {
        if (event.identifier != meeting.id || event.cancelled) continue;
        if (!nearest || distance(event.start) < distance(*nearest)) nearest = event.start;
    }
    return nearest;
}

}  // namespace ordalux
