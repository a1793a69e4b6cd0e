#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/CalendarStore.h"

namespace ordalux {

// The user's calendars through Evolution Data Server, the calendar service of GNOME, Cinnamon,
// MATE, Budgie and Evolution, which also holds their online accounts: every enabled calendar,
// recurrences expanded into occurrences. Its libraries are opened at the first question, not
// at start-up, so a program without calendar triggers never loads them.
//
// There is nothing to grant on Linux: the store is fullAccess when the source registry
// answers, and restricted when the service is not installed, cannot be reached on the session
// bus or does not answer within `registryWait`; the log says why. The answer is awaited off the
// main loop: until it comes the store is notDetermined, and an access request is answered
// once it comes. Changes (events added, changed or removed; calendars added, removed, enabled
// or disabled; the service answering) reach the observers on the main loop.
class EdsCalendarStore final : public CalendarStore {
  public:
    static constexpr std::chrono::milliseconds registryWait{3000};

    // `zoneName` gives the user's zone (for all-day and floating events) at each query.
    EdsCalendarStore(MainLoop& loop, std::function<std::string()> zoneName);
    ~EdsCalendarStore() override;
    EdsCalendarStore(const EdsCalendarStore&) = delete;
    EdsCalendarStore& operator=(const EdsCalendarStore&) = delete;

    int authorizationStatus() const override;
    // Answers with the state once the service answered or the wait is over: no prompt exists.
    void requestFullAccess(
        std::function<void(bool granted, std::optional<std::string> error)> completion) override;
    std::vector<CalendarEvent> events(Date from, Date to) override;
    std::uint64_t addStoreChangedObserver(std::function<void()> handler) override;
    void removeStoreChangedObserver(std::uint64_t token) override;

  private:
    struct Service;
    enum class Phase { waiting, available, unavailable };
    // Starts the connection on first use.
    void begin() const;
    // Follows the service's progress and the end of the wait (on the main loop).
    void settle() const;

    MainLoop& loop_;
    std::function<std::string()> zoneName_;
    mutable std::shared_ptr<Service> service_;
    mutable Phase phase_ = Phase::waiting;
    mutable TimerHandle wait_;
    mutable bool waitOver_ = false;
    mutable bool toldFailure_ = false;
    mutable std::vector<std::function<void(bool, std::optional<std::string>)>> pending_;
};

}  // namespace ordalux
