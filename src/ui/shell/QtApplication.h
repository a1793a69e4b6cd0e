#pragma once

#include <optional>

#include "platform/Application.h"

namespace ordalux {

// The program as a Qt application on Linux. There is no Dock: the activation policy is only
// recorded (and logged), a task-bar entry follows from the windows themselves. Activating
// raises the program's visible windows; terminating quits the Qt event loop, whose
// aboutToQuit reaches the delegate's termination.
class QtApplication final : public Application {
  public:
    void setActivationPolicy(ActivationPolicy policy) override;
    void activate(bool ignoringOtherApps) override;
    void terminate() override;

    std::optional<ActivationPolicy> policy() const { return policy_; }

  private:
    std::optional<ActivationPolicy> policy_;
};

}  // namespace ordalux
