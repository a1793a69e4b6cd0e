#include "platform/linux/SystemBusOpener.h"

#include <sdbus-c++/sdbus-c++.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/linux/RetryPace.h"

namespace ordalux {

namespace {
// Where the bus library looks when the environment names no system bus.
const char* const standardSystemBusAddress = "unix:path=/run/dbus/system_bus_socket";

// Whether an open failed because nothing is at the address: this machine has no system bus there,
// or its daemon is between two runs. Anything else (a bus that went silent, reset or refused the
// connection) is a bus that may answer soon.
bool nothingAtAddress(const sdbus::Error& error) {
    return error.getName() == "org.freedesktop.DBus.Error.FileNotFound";
}

// The bus library's message ends in the system's own words, in parentheses: those say it.
std::string reasonOf(const sdbus::Error& error) {
    const std::string& message = error.getMessage();
    const auto open = message.rfind(" (");
    if (open == std::string::npos || message.back() != ')') return message;
    return message.substr(open + 2, message.size() - open - 3);
}

// A value of an address as the bus writes it: bytes outside its plain set are %-escaped. Nothing
// when the escape is broken.
std::optional<std::string> unescaped(const std::string& value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            plain += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int high = digit(value[i + 1]), low = digit(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

// What a connect to a socket file tells at once, without waiting for anyone: nobody is listening
// there (a daemon that died and left its socket behind refuses, as does a file that is no
// socket), the file is missing, or someone may answer (a daemon that takes the connection, or
// one too busy to, which the open on its thread then waits for).
enum class AtSocket { mayAnswer, missing, refused };

AtSocket connectAt(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? AtSocket::missing : AtSocket::mayAnswer;
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // A path too long for a socket address is left to the bus library, which reaches it otherwise.
    if (path.size() >= sizeof(socketAddress.sun_path)) return AtSocket::mayAnswer;
    path.copy(socketAddress.sun_path, path.size());
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return AtSocket::mayAnswer;
    const int result =
        connect(probe, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress));
    const int error = errno;
    close(probe);
    if (result == 0) return AtSocket::mayAnswer;
    if (error == ECONNREFUSED) return AtSocket::refused;
    if (error == ENOENT || error == ENOTDIR) return AtSocket::missing;
    return AtSocket::mayAnswer;
}

// Why an open of `address` would fail, told on the loop without a thread: every one of its
// entries (they are tried in turn) names a socket file that is missing or that nobody listens
// on. The last entry's says why, as it does when the bus library tries them. Nothing when an
// entry is of another kind (an abstract socket, TCP) or may answer: that is left to the open,
// which may wait.
std::optional<SystemBusOpener::Failure> failsAtOnce(const std::string& address) {
    std::optional<SystemBusOpener::Failure> failure;
    std::size_t begin = 0;
    while (begin <= address.size()) {
        std::size_t end = address.find(';', begin);
        if (end == std::string::npos) end = address.size();
        const std::string entry = address.substr(begin, end - begin);
        begin = end + 1;
        if (entry.empty()) continue;
        if (entry.rfind("unix:", 0) != 0) return std::nullopt;
        std::optional<std::string> path;
        for (std::size_t at = 5; at <= entry.size();) {
            std::size_t comma = entry.find(',', at);
            if (comma == std::string::npos) comma = entry.size();
            const std::string pair = entry.substr(at, comma - at);
            at = comma + 1;
            if (pair.rfind("path=", 0) == 0) path = unescaped(pair.substr(5));
        }
        if (!path || path->empty()) return std::nullopt;
        switch (connectAt(*path)) {
            case AtSocket::mayAnswer:
                return std::nullopt;
            case AtSocket::missing:
                failure = SystemBusOpener::Failure{"nothing at " + address, true};
                break;
            case AtSocket::refused:
                // In the system's own words, as the bus library's message ends.
                failure = SystemBusOpener::Failure{std::generic_category().message(ECONNREFUSED), false};
                break;
        }
    }
    return failure;
}

// Opens that went to a thread of their own, in every opener.
std::atomic<std::uint64_t> openThreads{0};

std::unique_ptr<sdbus::IConnection> libraryConnect(const std::string& address) {
    // The library opens a bus at a given address as it opens a session bus; to a connection that
    // only calls and listens, as this one does, the two are the same.
    return sdbus::createSessionBusConnectionWithAddress(address);
}
}  // namespace

// Shared by the opener and its threads; whichever goes last frees it. What the threads read of it
// is set once, before the first; the rest belongs to the loop's thread.
struct SystemBusOpener::Handover : std::enable_shared_from_this<SystemBusOpener::Handover> {
    Handover(MainLoop& loop, Prepare prepare, Connect connect, Failed whenFailed)
        : loop(&loop),
          prepare(std::move(prepare)),
          connect(std::move(connect)),
          whenFailed(std::move(whenFailed)),
          address(SystemBusOpener::address()) {}

    // Whether the opener went (from a thread).
    bool abandoned() {
        std::lock_guard lock(mutex);
        return loop == nullptr;
    }

    // On the loop: an open on a thread of its own, unless its socket is plainly missing or
    // nobody listens on it. That is told here, at once: a thread would find no more, and each one
    // started leaves memory behind.
    void open() {
        opening = true;
        if (auto failure = failsAtOnce(address)) {
            failed(std::move(*failure));
            return;
        }
        try {
            std::thread([self = shared_from_this()] { self->run(); }).detach();
        } catch (const std::system_error&) {
            // No thread to wait on now: tried again later, as a bus that failed.
            openLater();
            return;
        }
        ++openThreads;
    }

    // On an opener's thread.
    void run() {
        std::unique_ptr<sdbus::IConnection> connection;
        try {
            connection = connect ? connect(address) : libraryConnect(address);
        } catch (const sdbus::Error& error) {
            if (nothingAtAddress(error))
                failed({"nothing at " + address, true});
            else
                failed({reasonOf(error), false});
            return;
        }
        if (abandoned()) return;
        std::function<void()> block;
        try {
            block = prepare(std::move(connection));
        } catch (const sdbus::Error& error) {
            failed({reasonOf(error), false});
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
            // Should this connection be lost, the next open begins soon again.
            self->pace.reset();
            if (block) block();
        });
    }

    // Tells the loop that the open failed (from a thread, or from the loop itself): it is tried
    // again later.
    void failed(Failure failure) {
        std::lock_guard lock(mutex);
        if (!loop) return;
        loop->post([self = shared_from_this(), failure = std::move(failure)] {
            if (!self->loop) return;
            self->openLater();
            if (self->whenFailed) self->whenFailed(failure);
        });
    }

    // On the loop. Whether the socket was missing, refused or the bus failed, the next look
    // follows the pace: a daemon that restarts is back within seconds, and a socket missing or
    // left behind costs a look at the file system and a connect refused at once only.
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
    const Failed whenFailed;  // run on the loop only
    // Read here rather than on a thread: the environment may change under a thread that reads it.
    const std::string address;
    // The loop's thread only:
    bool pending = true;
    bool opening = false;
    RetryPace pace;
    TimerHandle retry;
};

SystemBusOpener::SystemBusOpener(MainLoop& loop, Prepare prepare, Connect connect, Failed failed)
    : handover_(std::make_shared<Handover>(loop, std::move(prepare), std::move(connect), std::move(failed))) {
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

void SystemBusOpener::openAgain() {
    if (handover_->pending) return;
    handover_->pending = true;
    handover_->openLater();
}

std::uint64_t SystemBusOpener::threadsStarted() { return openThreads; }

std::string SystemBusOpener::address() {
    const char* named = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return named ? named : standardSystemBusAddress;
}

}  // namespace ordalux
