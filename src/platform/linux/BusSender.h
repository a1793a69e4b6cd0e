#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
class IProxy;
class Message;
}  // namespace sdbus

namespace ordalux {

// Tells whether a message came from the current owner of a well-known bus name. A signal
// handler that obeys a system service asks this first: the match rule on the service's name
// keeps other programs' broadcasts away, but a signal addressed to this connection arrives
// whatever the rules say, and the bus library lets every sender through a rule on a
// well-known name (it cannot tell which connection owns one).
// The owner's unique name is kept in memory: asked at start, then followed through the bus's
// own NameOwnerChanged, which no other program can send (the bus stamps every client's messages
// with the client's unique name). So a flood of forged signals costs no round trip. Should the
// bus not answer who the owner is (it refused, or timed out), it is asked again on the loop,
// without waiting for the reply, further and further apart, until it answers or tells of a
// change of hands. The connection's dispatch (a BusPump on the same loop) runs the watch and
// brings the replies; it must outlive this object.
class BusNameOwner final {
  public:
    // Subscribes to the name's changes of hands before asking its owner, so that a change in
    // between is not missed. Throws sdbus::Error when the bus refuses the subscription.
    BusNameOwner(MainLoop& loop, sdbus::IConnection& connection, std::string name);
    ~BusNameOwner();
    BusNameOwner(const BusNameOwner&) = delete;
    BusNameOwner& operator=(const BusNameOwner&) = delete;

    // Whether `message` was sent by the name's owner. False while the name has no owner, or
    // while the bus has not said who has it.
    bool sent(const sdbus::Message& message) const;

  private:
    void ask();
    void askLater();

    MainLoop& loop_;
    std::string name_;
    std::string owner_;  // the owner's unique name, empty while there is none
    // Changes of hands the bus told of: a lookup sent before one answers too late to count.
    std::uint64_t changes_ = 0;
    Duration retryDelay_;
    TimerHandle retry_;
    std::unique_ptr<sdbus::IProxy> bus_;  // its pending lookup goes with it
    std::unique_ptr<void, std::function<void(void*)>> subscription_;
};

}  // namespace ordalux
