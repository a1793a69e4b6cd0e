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
// recurrences expanded into occurrences. The service is reached for only when it is needed: at
// the first access request or the first observer (the calendar monitor's start). Until then
// the store is notDetermined, and reading that state loads no library and asks nobody on the
// bus: reaching for the service starts its registry, its calendar and address-book factories
// and dconf for the rest of the session.
//
// There is nothing to grant on Linux: once reached for, the store is fullAccess when the source
// registry answers, and restricted when the service is not installed, its settings schemas
// cannot be found, it cannot be reached on the session bus or it does not answer within
// `registryWait`; the log says why. The answer is awaited off the main loop: until it comes the
// store is still notDetermined, and an access request is answered once it comes. Changes
// (events added, changed or removed; calendars added, removed, enabled or disabled; the service
// answering) reach the observers on the main loop.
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
    void begin();
    // Follows the service's progress and the end of the wait (on the main loop).
    void settle();

    MainLoop& loop_;
    std::function<std::string()> zoneName_;
    std::shared_ptr<Service> service_;
    Phase phase_ = Phase::waiting;
    TimerHandle wait_;
    bool waitOver_ = false;
    bool toldFailure_ = false;
    std::vector<std::function<void(bool, std::optional<std::string>)>> pending_;
};

}  // namespace ordalux
