#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/async/MainLoop.h"

namespace sdbus {
class IConnection;
}  // namespace sdbus

namespace ordalux {

// Opens a connection to the system bus without holding up the main loop. The bus library's
// handshake waits for a silent bus for about 90 s, then gives up, and a system bus that is stopped,
// restarting or hung (not rare at login) takes the connection and then says nothing, for minutes.
// So the connection is opened on a thread of its own, which also makes the first calls that wait
// for the bus (match rules, first lookups); what it set up is handed to the main loop once the bus
// has answered. An open the bus failed (the handshake gave up, a first call was refused or timed
// out) is tried again, on a fresh thread, 1 s later, then twice as long each time up to once a
// minute, until the bus answers. An address whose socket file is missing (no system bus, or its
// daemon restarting) or that nobody listens on (a daemon that died and left it behind) is found so
// on the loop, by a look at the file system and a connect the system refuses at once, with no
// thread: each thread leaves memory behind, and a machine without a system bus would pay for one a
// minute. It is looked at again at the same pace, so a daemon back within seconds is heard within
// seconds. A daemon there but busy or hung is left to the thread, which may wait for it.
// A connection handed over and lost later is opened again the same way (`openAgain`). The opener may go
// first, at the quit as at any time: nothing is handed over then, no further open is tried, and a thread
// still waiting, which holds nothing of the program's, closes what it opened whenever the bus lets it.
class SystemBusOpener final {
  public:
    // Runs on the opener's thread with the open connection. It may wait for the bus; it touches
    // neither the loop nor its owner's state. It answers the block that hands what it set up to
    // the owner: that block runs on the loop, unless the opener went first. It throws sdbus::Error
    // when the bus failed it: the bus is then opened again later.
    using Prepare = std::function<std::function<void()>(std::unique_ptr<sdbus::IConnection>)>;
    // Opens a connection to the bus at an address, on the opener's thread; throws sdbus::Error
    // when the bus does not answer. The bus library's own is the standard one.
    using Connect = std::function<std::unique_ptr<sdbus::IConnection>(const std::string& address)>;
    // Why an open failed: a few words for the log, and whether nothing is at the bus's address.
    struct Failure {
        std::string reason;
        bool nothingThere = false;
    };
    // Runs on the loop each time an open failed, unless the opener went.
    using Failed = std::function<void(const Failure&)>;

    SystemBusOpener(MainLoop& loop, Prepare prepare, Connect connect = {}, Failed failed = {});
    ~SystemBusOpener();
    SystemBusOpener(const SystemBusOpener&) = delete;
    SystemBusOpener& operator=(const SystemBusOpener&) = delete;

    // Whether the handover has not run yet: the bus has not answered, or its answer is still on
    // its way to the loop.
    bool isPending() const;
    // Whether an open is under way on its thread, or its failure is still on its way to the loop.
    bool isOpening() const;

    // The connection handed over was lost (the bus went away): it is opened again, as a failed
    // open is, and handed over once the bus answers.
    void openAgain();

    // Where the system bus is, as the bus library finds it: DBUS_SYSTEM_BUS_ADDRESS, else the
    // system's own socket.
    static std::string address();

    // The opens that went to a thread of their own (one that started), in every opener since the
    // program started.
    static std::uint64_t threadsStarted();

  private:
    struct Handover;
    std::shared_ptr<Handover> handover_;
};

}  // namespace ordalux
