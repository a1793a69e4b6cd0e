#include "platform/linux/SystemBusOpener.h"

#include <sdbus-c++/sdbus-c++.h>
#include <stdlib.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace ordalux {

namespace {
// Where the bus library looks when the environment names no system bus.
const char* const standardSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";
}  // namespace

// Shared by the opener and its thread; whichever goes last frees it.
struct SystemBusOpener::Handover : std::enable_shared_from_this<SystemBusOpener::Handover> {
    explicit Handover(MainLoop& loop) : loop(&loop) {}

    // Whether the opener went (from its thread).
    bool abandoned() {
        std::lock_guard lock(mutex);
        return loop == nullptr;
    }

    // Hands `block` to the loop unless the opener went (from its thread): once it has, the loop
    // may be gone too. A block that is not handed over goes with this call, on the thread.
    void handOver(std::function<void()> block) {
        std::lock_guard lock(mutex);
        if (!loop) return;
        loop->post([self = shared_from_this(), block = std::move(block)] {
            // On the loop, where the opener goes: no lock needed to see whether it went.
            if (!self->loop) return;
            self->pending = false;
            if (block) block();
        });
    }

    std::mutex mutex;
    MainLoop* loop;       // written on the loop's thread only, under the mutex; null once the opener went
    bool pending = true;  // the loop's thread only
};

SystemBusOpener::SystemBusOpener(MainLoop& loop, Prepare prepare)
    : handover_(std::make_shared<Handover>(loop)) {
    // Read here rather than on the thread: the environment may change under a thread that reads it.
    // The library opens a bus at a given address as it opens a session bus; to a connection
    // that only calls and listens, as this one does, the two are the same.
    auto open = [handover = handover_, address = address(), prepare]() {
        std::unique_ptr<sdbus::IConnection> connection;
        try {
            connection = sdbus::createSessionBusConnectionWithAddress(address);
        } catch (const sdbus::Error&) {
        }
        if (handover->abandoned()) return;
        handover->handOver(prepare(std::move(connection)));
    };
    try {
        std::thread(std::move(open)).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: the program goes on without the system bus.
        handover_->handOver(prepare(nullptr));
    }
}

SystemBusOpener::~SystemBusOpener() {
    std::lock_guard lock(handover_->mutex);
    handover_->loop = nullptr;
}

bool SystemBusOpener::isPending() const { return handover_->pending; }

std::string SystemBusOpener::address() {
    const char* named = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return named ? named : standardSystemBusAddress;
}

}  // namespace ordalux
