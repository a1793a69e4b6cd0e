#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/CalendarStore.h"

namespace ordalux {

// The user's calendars in memory. Queries return the events overlapping the window in the
// order they were added (or reversed), and are counted; the answer to an access request and
// every change notification arrive on a later turn of the loop.
class SimCalendarStore final : public CalendarStore {
  public:
    explicit SimCalendarStore(MainLoop& loop) : loop_(loop) {}
    SimCalendarStore(const SimCalendarStore&) = delete;
    SimCalendarStore& operator=(const SimCalendarStore&) = delete;

    int authorizationStatus() const override { return status_; }

    void requestFullAccess(std::function<void(bool, std::optional<std::string>)> completion) override {
        ++requestCount_;
        const bool grant = grantsRequest_;
        if (status_ == notDetermined) status_ = grant ? fullAccess : denied;
        const bool granted = status_ == fullAccess;
        // Delivered later and from outside the main turn, as the system does.
        loop_.after(requestDelay_, [completion = std::move(completion), granted] {
            completion(granted, granted ? std::nullopt
                                        : std::optional<std::string>("The operation couldn’t be completed."));
        });
    }

    std::vector<CalendarEvent> events(Date from, Date to) override {
        ++queryCount_;
        std::vector<CalendarEvent> found;
        for (const auto& [handle, event] : events_)
            if (event.end > from && event.start < to) found.push_back(event);
        if (reversed_) std::reverse(found.begin(), found.end());
        return found;
    }

    std::uint64_t addStoreChangedObserver(std::function<void()> handler) override {
        observers_[++lastToken_] = std::move(handler);
        return lastToken_;
    }
    void removeStoreChangedObserver(std::uint64_t token) override { observers_.erase(token); }

    void setAuthorizationStatus(int status) { status_ = status; }
    // How the user answers the next access prompt, and how long the answer takes.
    void setRequestAnswer(bool grants, Duration delay = seconds(2)) {
        grantsRequest_ = grants;
        requestDelay_ = delay;
    }

    // Adds an event and gives a handle to change it; changes do not notify by themselves.
    std::uint64_t add(CalendarEvent event) {
        events_[++lastHandle_] = std::move(event);
        return lastHandle_;
    }
    CalendarEvent& event(std::uint64_t handle) { return events_.at(handle); }
    void remove(std::uint64_t handle) { events_.erase(handle); }
    void setReversedOrder(bool reversed) { reversed_ = reversed; }

    // Announces a change of the store to every observer, on the next turn of the loop.
    void notifyChanged() {
        loop_.post([this] {
            auto observers = observers_;
            for (auto& [token, handler] : observers)
                if (observers_.count(token)) handler();
        });
    }

    int queryCount() const { return queryCount_; }
    int requestCount() const { return requestCount_; }
    std::size_t observerCount() const { return observers_.size(); }

  private:
    MainLoop& loop_;
    int status_ = notDetermined;
    bool grantsRequest_ = true;
    Duration requestDelay_ = seconds(2);
    std::map<std::uint64_t, CalendarEvent> events_;
    std::map<std::uint64_t, std::function<void()>> observers_;
    std::uint64_t lastHandle_ = 0;
    std::uint64_t lastToken_ = 0;
    bool reversed_ = false;
    int queryCount_ = 0;
    int requestCount_ = 0;
};

}  // namespace ordalux
