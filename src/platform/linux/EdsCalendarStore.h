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
// answers, and restricted when the service is not installed or does not answer within
// `registryWait`. Changes (events added, changed or removed; calendars added, removed,
// enabled or disabled) reach the observers on the main loop.
class EdsCalendarStore final : public CalendarStore {
  public:
    static constexpr std::chrono::milliseconds registryWait{3000};

    // `zoneName` gives the user's zone (for all-day and floating events) at each query.
    EdsCalendarStore(MainLoop& loop, std::function<std::string()> zoneName);
    ~EdsCalendarStore() override;
    EdsCalendarStore(const EdsCalendarStore&) = delete;
    EdsCalendarStore& operator=(const EdsCalendarStore&) = delete;

    int authorizationStatus() const override;
    // Answers at once (on the next turn of the loop) with the state: no prompt exists.
    void requestFullAccess(
        std::function<void(bool granted, std::optional<std::string> error)> completion) override;
    std::vector<CalendarEvent> events(Date from, Date to) override;
    std::uint64_t addStoreChangedObserver(std::function<void()> handler) override;
    void removeStoreChangedObserver(std::uint64_t token) override;

  private:
    struct Service;
    // Connects on first use; null when the service is unavailable.
    Service* service() const;

    MainLoop& loop_;
    std::function<std::string()> zoneName_;
    mutable std::shared_ptr<Service> service_;
    mutable bool tried_ = false;
};

}  // namespace ordalux
