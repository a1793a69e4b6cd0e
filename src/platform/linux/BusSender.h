#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"
#include "platform/linux/RetryPace.h"

namespace sdbus {
class Error;
class IConnection;
class IProxy;
class Message;
}  // namespace sdbus

namespace ordalux {

class BusPump;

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
// brings the replies, and reads the bus when a lookup's time is up; it must outlive this object.
class BusNameOwner final {
  public:
    // A lookup the bus did not answer is asked again after the first delay, then after twice as
    // long each time, up to the longest: soon after a hiccup at start-up, once a minute at most
    // on a bus that keeps refusing.
    static constexpr Duration firstRetry = RetryPace::first;
    static constexpr Duration longestRetry = RetryPace::longest;

    // Subscribes to the name's changes of hands before asking its owner, so that a change in
    // between is not missed, and waits for the bus's answer; it touches nothing of the loop, so
    // it may be made off the loop, where waiting for the bus holds nothing up. Throws
    // sdbus::Error when the bus refuses the subscription.
    BusNameOwner(MainLoop& loop, sdbus::IConnection& connection, std::string name);
    ~BusNameOwner();
    BusNameOwner(const BusNameOwner&) = delete;
    BusNameOwner& operator=(const BusNameOwner&) = delete;

    // On the loop, once the connection is read there by `pump`: asks again later when the bus did
    // not answer the first lookup. `ownerCame` runs each time the bus tells that the name has a
    // new owner, inside the connection's dispatch.
    void follow(BusPump& pump, std::function<void()> ownerCame = {});

    // Whether a call's error says that no program has the called name on this bus (it is not
    // there at all, and nobody would start it): asking again will not help until someone takes it.
    static bool meansNobodyThere(const sdbus::Error& error);
    // Whether a call's error says that the callee did not answer in time, or left without
    // answering: it may answer if asked again.
    static bool meansNoAnswer(const sdbus::Error& error);

    // Whether the bus said that nobody has the name now.
    bool isAway() const { return known_ && owner_.empty(); }
    // Whether the bus said who has the name now.
    bool hasOwner() const { return !owner_.empty(); }
    // Whether a lookup sent on the loop awaits the bus's answer.
    bool isAsking() const { return asking_; }

    // Whether `message` was sent by the name's owner. False while the name has no owner, or
    // while the bus has not said who has it.
    bool sent(const sdbus::Message& message) const;

  private:
    void ask();
    void askLater();

    MainLoop& loop_;
    std::string name_;
    std::string owner_;   // the owner's unique name, empty while there is none
    bool known_ = false;  // whether the bus said who has the name, or that nobody does
    // Changes of hands the bus told of: a lookup sent before one answers too late to count.
    std::uint64_t changes_ = 0;
    bool unanswered_ = false;  // the first lookup, until follow() asks again
    bool asking_ = false;
    RetryPace pace_;
    TimerHandle retry_;
    BusPump* pump_ = nullptr;
    std::function<void()> ownerCame_;
    std::unique_ptr<sdbus::IProxy> bus_;  // its pending lookup goes with it
    std::unique_ptr<void, std::function<void(void*)>> subscription_;
};

}  // namespace ordalux
