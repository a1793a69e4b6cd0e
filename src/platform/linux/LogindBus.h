#pragma once

#include <functional>
#include <memory>

#include "core/async/MainLoop.h"
#include "platform/linux/SystemBusOpener.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

namespace ordalux {

class BusNameOwner;
class BusPump;

// logind on the system bus, as the program's watches reach it (LogindSleep, LogindSession). The
// system bus is opened off the main loop, and again until it answers (SystemBusOpener); logind's
// owner is looked up on the open connection and followed from then on (BusNameOwner); the
// connection is read on the main loop (BusPump). The watch is told whenever logind may be asked:
// once the bus answered, unless it said that nobody has logind's name, and again each time the
// name gets a new owner, as when logind restarts. While nobody has the name nothing need be asked:
// its next owner is told by the bus itself, so a bus without logind costs nothing. Should the bus
// go away, nothing more is told.
class LogindBus final {
  public:
    // Off the loop, on the open connection: what the watch adds to it (match rules, handlers of
    // the manager's signals). Its handlers run on the loop, once the connection is handed over; it
    // touches nothing of the watch's here. What it answers is kept as long as the connection.
    // Throws sdbus::Error when the bus refuses.
    using Prepare = std::function<std::shared_ptr<void>(sdbus::IConnection& connection,
                                                        sdbus::IProxy& manager, const BusNameOwner& logind)>;

    // `mayAsk` runs on the loop, never inside the bus library's dispatch.
    LogindBus(MainLoop& loop, Prepare prepare, std::function<void()> mayAsk,
              SystemBusOpener::Connect connect = {});
    ~LogindBus();
    LogindBus(const LogindBus&) = delete;
    LogindBus& operator=(const LogindBus&) = delete;

    // Whether logind is followed, or will be once the system bus answers: false without a system
    // bus, once it went away, and while nobody has logind's name.
    bool isWatching() const;
    // Whether the system bus has not answered yet.
    bool isConnecting() const { return opener_ && opener_->isPending(); }
    // Whether the bus said that nobody has logind's name now: it is asked again when someone does.
    bool logindAway() const;
    // Whether the bus said who has logind's name now.
    bool logindThere() const;
    // Whether a lookup of logind's owner made on the loop awaits the bus's answer.
    bool isLookingUpOwner() const;

    // logind's manager, to call: none until the bus answered, nor once it went away.
    sdbus::IProxy* manager() const;
    // After sending a call that awaits its reply (BusPump::awaitReply).
    void awaitReply();

  private:
    struct Link;
    void takeOver(Link link);
    void lost();
    void closeLink();

    MainLoop& loop_;
    std::function<void()> mayAsk_;
    bool ended_ = false;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<BusNameOwner> logind_;
    std::unique_ptr<sdbus::IProxy> manager_;
    std::shared_ptr<void> watch_;
    std::unique_ptr<BusPump> pump_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Last: it goes first, so that nothing is handed over to a watch that is going.
    std::unique_ptr<SystemBusOpener> opener_;
};

}  // namespace ordalux
