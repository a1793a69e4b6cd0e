#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"

namespace ordalux {

// One occurrence of a calendar event.
struct CalendarEvent {
    std::optional<std::string> identifier;  // shared by every occurrence of a recurring series
    std::optional<std::string> title;
    std::optional<std::string> location;
    std::optional<std::string> notes;
    std::optional<std::string> url;  // the absolute address
    Date start;
    Date end;
    bool cancelled = false;

    bool operator==(const CalendarEvent&) const = default;
};

// The user's calendars (EventKit's event store on macOS).
class CalendarStore {
  public:
    // Raw permission states for events.
    static constexpr int notDetermined = 0;
    static constexpr int restricted = 1;
    static constexpr int denied = 2;
    static constexpr int fullAccess = 3;
    static constexpr int writeOnly = 4;

    virtual ~CalendarStore() = default;

    // One of the raw states above, or another value a later system may add.
    virtual int authorizationStatus() const = 0;
    // Asks for full access to events; the completion receives the granted flag and an error
    // text, later and possibly on another thread.
    virtual void requestFullAccess(
        std::function<void(bool granted, std::optional<std::string> error)> completion) = 0;
    // The events of all calendars that overlap the window, in the store's own order.
    virtual std::vector<CalendarEvent> events(Date from, Date to) = 0;
    // The handler runs on the main thread after each change of the store; the token removes it.
    virtual std::uint64_t addStoreChangedObserver(std::function<void()> handler) = 0;
    virtual void removeStoreChangedObserver(std::uint64_t token) = 0;
};

}  // namespace ordalux
