#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
}  // namespace sdbus

namespace ordalux {

// Opens a connection to the system bus without holding up the main loop. The bus library's
// handshake waits for the bus without a bound, and a system bus that is stopped, restarting or
// hung (not rare at login) takes the connection and then says nothing, for minutes. So the
// connection is opened on a thread of its own, which also makes the first calls that wait for
// the bus (match rules, first lookups); what it set up is handed to the main loop once the bus
// has answered. The opener may go first, at the quit as at any time: nothing is handed over
// then, and the thread, which holds nothing of the program's, closes what it opened whenever the
// bus lets it.
class SystemBusOpener final {
  public:
    // Runs on the opener's thread with the open connection, or with none when there is no
    // system bus (none answers at the address, or the bus refused the connection). It may wait
    // for the bus; it touches neither the loop nor its owner's state. It answers the block that
    // hands what it set up to the owner: that block runs on the loop, unless the opener went first.
    using Prepare = std::function<std::function<void()>(std::unique_ptr<sdbus::IConnection>)>;

    SystemBusOpener(MainLoop& loop, Prepare prepare);
    ~SystemBusOpener();
    SystemBusOpener(const SystemBusOpener&) = delete;
    SystemBusOpener& operator=(const SystemBusOpener&) = delete;

    // Whether the handover has not run yet: the bus has not answered, or its answer is still on
    // its way to the loop.
    bool isPending() const;

    // Where the system bus is, as the bus library finds it: DBUS_SYSTEM_BUS_ADDRESS, else the
    // system's own socket.
    static std::string address();

  private:
    struct Handover;
    std::shared_ptr<Handover> handover_;
};

}  // namespace ordalux
