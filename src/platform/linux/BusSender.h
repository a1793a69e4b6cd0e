#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sdbus {
class IConnection;
class Message;
}  // namespace sdbus

namespace ordalux {

// Tells whether a message came from the current owner of a well-known bus name. A signal
// handler that obeys a system service asks this first: the match rule on the service's name
// keeps other programs' broadcasts away, but a signal addressed to this connection arrives
// whatever the rules say, and the bus library lets every sender through a rule on a
// well-known name (it cannot tell which connection owns one).
// The owner's unique name is kept in memory: asked once, then followed through the bus's own
// NameOwnerChanged, which no other program can send (the bus stamps every client's messages
// with the client's unique name). So a flood of forged signals costs no round trip. The
// connection's dispatch runs the watch; it must outlive this object.
class BusNameOwner final {
  public:
    // Subscribes to the name's changes of hands before asking its owner, so that a change in
    // between is not missed. Throws sdbus::Error when the bus refuses the subscription.
    BusNameOwner(sdbus::IConnection& connection, std::string name);
    ~BusNameOwner();
    BusNameOwner(const BusNameOwner&) = delete;
    BusNameOwner& operator=(const BusNameOwner&) = delete;

    // Whether `message` was sent by the name's owner. False while the name has no owner, or
    // when the bus did not say who has it.
    bool sent(const sdbus::Message& message) const;

  private:
    std::string name_;
    std::string owner_;  // the owner's unique name, empty while there is none
    std::unique_ptr<void, std::function<void(void*)>> subscription_;
};

}  // namespace ordalux
