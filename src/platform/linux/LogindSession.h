#pragma once

#include <functional>
#include <memory>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

namespace ordalux {

class BusNameOwner;
class BusPump;

// Tells when the user's login session becomes active again (after a switch of users or a
// return to this seat), from logind's session object on the system bus. Without a system bus
// or a logind session it watches nothing and says so through `isWatching()`. Only logind's own
// signals count, not the same signal from another program on the bus. The bus is read on the
// main loop; the callback runs there.
class LogindSession final {
  public:
    LogindSession(MainLoop& loop, std::function<void()> onBecameActive);
    ~LogindSession();
    LogindSession(const LogindSession&) = delete;
    LogindSession& operator=(const LogindSession&) = delete;

    bool isWatching() const { return watching_; }

  private:
    void propertiesChanged(bool active);

    MainLoop& loop_;
    std::function<void()> onBecameActive_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<BusNameOwner> logind_;
    std::unique_ptr<sdbus::IProxy> session_;
    std::unique_ptr<BusPump> pump_;
    bool watching_ = false;
    bool active_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
