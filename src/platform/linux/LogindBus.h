#pragma once

#include <functional>
#include <memory>
#include <string>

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
// go away (its daemon stopped or crashed), the watch is told at once, gives up what it took of
// logind, and the bus is opened again as at the start: the watch is told again once it answers.
// The log says once that the system bus cannot be reached, for all the watches, and once that it
// is reached again.
class LogindBus final {
  public:
    // Off the loop, on the open connection: what the watch adds to it (match rules, handlers of
    // the manager's signals). Its handlers run on the loop, once the connection is handed over; it
    // touches nothing of the watch's here. What it answers is kept as long as the connection.
    // Throws sdbus::Error when the bus refuses.
    using Prepare = std::function<std::shared_ptr<void>(sdbus::IConnection& connection,
                                                        sdbus::IProxy& manager, const BusNameOwner& logind)>;

    // `mayAsk` and `lost` run on the loop, never inside the bus library's dispatch. `lost` runs once
    // the connection went: calls awaiting their reply get none, and the manager is gone until the
    // watch may ask again.
    LogindBus(MainLoop& loop, Prepare prepare, std::function<void()> mayAsk, std::function<void()> lost,
              SystemBusOpener::Connect connect = {});
    ~LogindBus();
    LogindBus(const LogindBus&) = delete;
    LogindBus& operator=(const LogindBus&) = delete;

    // Whether logind is followed, or will be once the system bus answers: false while nothing is at
    // the system bus's address, and while nobody has logind's name.
    bool isWatching() const;
    // Whether the system bus has not answered yet, or not again since it went away.
    bool isConnecting() const { return opener_ && opener_->isPending(); }
    // Whether the bus said that nobody has logind's name now: it is asked again when someone does.
    bool logindAway() const;
    // Whether the bus said who has logind's name now.
    bool logindThere() const;
    // Whether a lookup of logind's owner made on the loop awaits the bus's answer.
    bool isLookingUpOwner() const;

    // logind's manager, to call: none until the bus answered, nor from the moment it went away.
    sdbus::IProxy* manager() const;
    // After sending a call that awaits its reply (BusPump::awaitReply).
    void awaitReply();

  private:
    struct Link;
    void takeOver(Link link);
    void connectionLost();
    void closeLink();
    // What the log says of the bus: `reason` why it cannot be reached.
    void unreached(const std::string& reason);
    void reached();

    MainLoop& loop_;
    std::function<void()> mayAsk_;
    std::function<void()> lost_;
    bool linked_ = false;        // the connection handed over is read, and not lost
    bool nothingThere_ = false;  // the last open found nothing at the bus's address
    bool unreached_ = false;     // told the log (with the other watches) that the bus cannot be reached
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
