#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "platform/ActionRequests.h"

namespace ordalux {

// The system's side of the actions on the simulated machine: a test sends requests as a
// shortcut would, and reads when and how each was answered.
class SimActionRequests final : public ActionRequests {
  public:
    // One request in flight: its first answer, when it came, and how often the program tried
    // to answer (more than once is a fault the system would not see).
    struct Call {
        ActionRequest request;
        std::optional<ActionReply> reply;
        Duration answeredAt{0};
        int answerCount = 0;
        bool answered() const { return reply.has_value(); }
    };

    explicit SimActionRequests(ManualMainLoop& loop) : loop_(loop) {}
    SimActionRequests(const SimActionRequests&) = delete;
    SimActionRequests& operator=(const SimActionRequests&) = delete;

    void setHandler(Handler handler) override {
        handler_ = std::move(handler);
        // The system hands its work to the main thread: never inside this call.
        loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            for (auto& call : std::exchange(waiting_, {})) deliver(call);
        });
    }

    // Sends a request; it reaches the program on the loop's next turn (or once a handler is set).
    std::shared_ptr<Call> send(ActionRequest request) {
        auto call = std::make_shared<Call>();
        call->request = std::move(request);
        loop_.post([this, call, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            if (handler_) {
                deliver(call);
            } else {
                waiting_.push_back(call);
            }
        });
        return call;
    }

  private:
    void deliver(const std::shared_ptr<Call>& call) {
        handler_(call->request, [call, &loop = loop_](ActionReply reply) {
            if (++call->answerCount > 1) return;
            call->reply = std::move(reply);
            call->answeredAt = loop.now();
        });
    }

    ManualMainLoop& loop_;
    Handler handler_;
    std::vector<std::shared_ptr<Call>> waiting_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
