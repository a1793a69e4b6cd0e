#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/UpdateFramework.h"

namespace ordalux {

// An update framework whose answers a test scripts. An information check delivers the next
// scripted answer after its delay, then finishes an information cycle; answers can come from
// a thread of their own, as a real framework's do.
class SimUpdateFramework final : public UpdateFramework {
  public:
    struct Answer {
        enum class Kind { notFound, found, abort, none };
        Kind kind = Kind::notFound;
        std::string text;                       // the version found, or the error
        std::optional<std::string> cycleError;  // given to the cycle's end
        bool finishesCycle = true;
        Duration delay = std::chrono::milliseconds(300);
    };
    enum class Call { start, informationCheck, fullCheck, setAutomatic };

    explicit SimUpdateFramework(MainLoop& loop) : loop_(loop) {}

    void start(UpdateFrameworkEvents events) override {
        events_ = std::move(events);
        calls_.push_back(Call::start);
    }
    bool hasUpdateFeed() const override { return hasFeed_; }
    void setHasUpdateFeed(bool hasFeed) { hasFeed_ = hasFeed; }
    bool automaticallyChecksForUpdates() override { return automatic_; }
    void setAutomaticallyChecksForUpdates(bool on) override {
        automatic_ = on;
        calls_.push_back(Call::setAutomatic);
    }
    bool sessionInProgress() override {
        ++sessionQueries_;
        if (busyQueries_ > 0) {
            --busyQueries_;
            return true;
        }
        return busy_;
    }
    void checkForUpdateInformation() override;
    void checkForUpdates() override { calls_.push_back(Call::fullCheck); }

    void script(Answer answer) { answers_.push_back(std::move(answer)); }
    // The session is live for the next `queries` questions (then as setBusy says).
    void busyFor(int queries) { busyQueries_ = queries; }
    void setBusy(bool busy) { busy_ = busy; }
    void setDeliversFromAnotherThread(bool yes) { otherThread_ = yes; }

    // Scheduled checks of the framework's own.
    void announceUpdate(bool userInitiated, const std::string& version) {
        events_.willShowUpdate(userInitiated, version);
    }
    void announceRelaunch() { events_.willRelaunchApplication(); }
    void abortScheduled(const std::string& error) { events_.didAbortWithError(error); }

    const std::vector<Call>& calls() const { return calls_; }
    std::size_t count(Call call) const {
        std::size_t n = 0;
        for (auto c : calls_) n += c == call;
        return n;
    }
    int sessionQueries() const { return sessionQueries_; }
    bool automatic() const { return automatic_; }

  private:
    void deliver(const Answer& answer);

    MainLoop& loop_;
    UpdateFrameworkEvents events_;
    std::deque<Answer> answers_;
    std::vector<Call> calls_;
    bool automatic_ = false;
    bool hasFeed_ = true;
    bool busy_ = false;
    int busyQueries_ = 0;
    int sessionQueries_ = 0;
    bool otherThread_ = false;
};

}  // namespace ordalux
