#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/async/MainLoop.h"
#include "core/automation/CalendarAccess.h"
#include "core/automation/CalendarFollowUp.h"
#include "core/automation/TriggerStore.h"
#include "platform/CalendarStore.h"

namespace ordalux {

// Fires the enabled calendar triggers shortly before meetings with a video link: polls the
// calendars once a minute while running, remembers the occurrences it fired, says where a
// followed meeting stands now and hands every poll and every store change to the meeting
// follow-up first.
class CalendarTriggerMonitor final : public std::enable_shared_from_this<CalendarTriggerMonitor> {
  public:
    using Fire = std::function<void(const TriggerRecord&, const CalendarMeeting&)>;

    static constexpr Duration pollInterval = std::chrono::seconds{60};
    static constexpr Duration pollTolerance = std::chrono::seconds{10};

    static std::shared_ptr<CalendarTriggerMonitor> make(std::shared_ptr<const TriggerStore> store, Fire fire,
                                                        CalendarStore& calendars, MainLoop& loop);
    ~CalendarTriggerMonitor();
    CalendarTriggerMonitor(const CalendarTriggerMonitor&) = delete;
    CalendarTriggerMonitor& operator=(const CalendarTriggerMonitor&) = delete;

    CalendarAuthorization authorizationState() const;
    // Asks for full access; the completion gets the granted flag on the main thread.
    void requestAccess(std::function<void(bool)> completion);

    // Starts polling (one poll at once) and observing the store; nothing while running.
    void start();
    // Stops both; the fired occurrences are kept.
    void stop();
    bool isRunning() const { return static_cast<bool>(timer_); }

    // The meeting's start as the calendar shows it now; nothing when it is gone or cancelled.
    // Without full access the tracked start comes back unchanged.
    std::optional<Date> currentStart(const CalendarMeeting& meeting, Date now);
    // This occurrence does not fire again.
    void markFired(const CalendarMeeting& meeting) { fired_.insert(meeting.id, meeting.start); }
    const FiredMeetings& fired() const { return fired_; }

    // Called at the start of every poll that may fire and on every change of the store.
    std::function<void()> onCalendarChanged;

    // The text searched for a video link: title, location, notes and address, those present,
    // joined with one blank.
    static std::string searchText(const CalendarEvent& event);

  private:
    struct Passkey {};

  public:
    CalendarTriggerMonitor(Passkey, std::shared_ptr<const TriggerStore> store, Fire fire,
                           CalendarStore& calendars, MainLoop& loop)
        : store_(std::move(store)), fire_(std::move(fire)), calendars_(calendars), loop_(loop) {}

  private:
    void tick();

    std::shared_ptr<const TriggerStore> store_;
    Fire fire_;
    CalendarStore& calendars_;
    MainLoop& loop_;
    TimerHandle timer_;
    std::optional<std::uint64_t> storeObserver_;
    FiredMeetings fired_;
    bool missedForAccess_ = false;  // the last poll found triggers but no access
};

}  // namespace ordalux
