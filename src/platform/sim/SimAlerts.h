#pragma once

#include <deque>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/Alerts.h"

namespace ordalux {

// Answers alerts from a script (the default button, box unticked, when nothing is scripted)
// and records every alert shown, with its virtual time.
class SimAlerts final : public Alerts {
  public:
    struct Shown {
        Duration time{0};
        AlertSpec alert;
    };

    explicit SimAlerts(MainLoop& loop) : loop_(loop) {}

    AlertResponse runModal(const AlertSpec& alert) override {
        shown_.push_back({loop_.now(), alert});
        if (answers_.empty()) return {};
        AlertResponse answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    void answer(AlertResponse response) { answers_.push_back(response); }
    const std::vector<Shown>& shown() const { return shown_; }

  private:
    MainLoop& loop_;
    std::deque<AlertResponse> answers_;
    std::vector<Shown> shown_;
};

}  // namespace ordalux
