#include "platform/linux/SystemBusOpener.h"

#include <sdbus-c++/sdbus-c++.h>
#include <stdlib.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/linux/RetryPace.h"

namespace ordalux {

namespace {
// Where the bus library looks when the environment names no system bus.
const char* const standardSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";

// Whether an open failed because nothing is at the address: this machine has no system bus there,
// and none will answer later. Anything else (a bus that went silent, reset or refused the
// connection) is a bus that may answer yet.
bool nothingAtAddress(const sdbus::Error& error) {
    return error.getName() == "org.freedesktop.DBus.Error.FileNotFound";
}

std::unique_ptr<sdbus::IConnection> libraryConnect(const std::string& address) {
    // The library opens a bus at a given address as it opens a session bus; to a connection that
    // only calls and listens, as this one does, the two are the same.
    return sdbus::createSessionBusConnectionWithAddress(address);
}
}  // namespace

// Shared by the opener and its threads; whichever goes last frees it. What the threads read of it
// is set once, before the first; the rest belongs to the loop's thread.
struct SystemBusOpener::Handover : std::enable_shared_from_this<SystemBusOpener::Handover> {
    Handover(MainLoop& loop, Prepare prepare, Connect connect)
        : loop(&loop),
          prepare(std::move(prepare)),
          connect(std::move(connect)),
          address(SystemBusOpener::address()) {}

    // Whether the opener went (from a thread).
    bool abandoned() {
        std::lock_guard lock(mutex);
        return loop == nullptr;
    }

    // On the loop: an open on a thread of its own.
    void open() {
        opening = true;
        try {
            std::thread([self = shared_from_this()] { self->run(); }).detach();
        } catch (const std::system_error&) {
            // No thread to wait on now: tried again later, as a bus that failed.
            openLater();
        }
    }

    // On an opener's thread.
    void run() {
        std::unique_ptr<sdbus::IConnection> connection;
        bool nothingThere = false;
        try {
            connection = connect ? connect(address) : libraryConnect(address);
        } catch (const sdbus::Error& error) {
            nothingThere = nothingAtAddress(error);
        }
        if (abandoned()) return;
        if (!connection && !nothingThere) {
            failed();
            return;
        }
        std::function<void()> block;
        try {
            block = prepare(std::move(connection));
        } catch (const sdbus::Error&) {
            failed();
            return;
        }
        handOver(std::move(block));
    }

    // Hands `block` to the loop unless the opener went (from a thread): once it has, the loop
    // may be gone too. A block that is not handed over goes with this call, on the thread.
    void handOver(std::function<void()> block) {
        std::lock_guard lock(mutex);
        if (!loop) return;
        loop->post([self = shared_from_this(), block = std::move(block)] {
            // On the loop, where the opener goes: no lock needed to see whether it went.
            if (!self->loop) return;
            self->opening = false;
            self->pending = false;
            if (block) block();
        });
    }

    // Tells the loop that the open failed (from a thread): it is tried again later.
    void failed() {
        std::lock_guard lock(mutex);
        if (!loop) return;
        loop->post([self = shared_from_this()] {
            if (self->loop) self->openLater();
        });
    }

    // On the loop.
    void openLater() {
        opening = false;
        retry = loop->after(pace.next(), [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (self && self->loop) self->open();
        });
    }

    std::mutex mutex;
    MainLoop* loop;  // written on the loop's thread only, under the mutex; null once the opener went
    const Prepare prepare;
    const Connect connect;
    // Read here rather than on a thread: the environment may change under a thread that reads it.
    const std::string address;
    // The loop's thread only:
    bool pending = true;
    bool opening = false;
    RetryPace pace;
    TimerHandle retry;
};

SystemBusOpener::SystemBusOpener(MainLoop& loop, Prepare prepare, Connect connect)
    : handover_(std::make_shared<Handover>(loop, std::move(prepare), std::move(connect))) {
    handover_->open();
}

SystemBusOpener::~SystemBusOpener() {
    {
        std::lock_guard lock(handover_->mutex);
        handover_->loop = nullptr;
    }
    handover_->retry.cancel();
}

bool SystemBusOpener::isPending() const { return handover_->pending; }

bool SystemBusOpener::isOpening() const { return handover_->opening; }

std::string SystemBusOpener::address() {
    const char* named = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return named ? named : standardSystemBusAddress;
}

}  // namespace ordalux
