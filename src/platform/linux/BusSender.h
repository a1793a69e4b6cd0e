#pragma once

#include <string>

namespace sdbus {
class IConnection;
class Message;
}  // namespace sdbus

namespace ordalux {

// Whether `message`, received on `connection`, was sent by the current owner of the bus name
// `name`. A signal handler that obeys a system service asks this first: the match rule on the
// service's name keeps other programs' broadcasts away, but a signal addressed to this
// connection arrives whatever the rules say, and the bus library lets every sender through a
// rule on a well-known name (it cannot tell which connection owns one). False when the name
// has no owner or the bus does not answer.
bool sentByOwnerOf(sdbus::IConnection& connection, const sdbus::Message& message, const std::string& name);

}  // namespace ordalux
