// How the logind watches reach the system bus, against buses of the test's own: a bus whose
// handshake fails is opened again, further and further apart, until it answers; a lookup of
// logind's owner the bus leaves unanswered times out on the program's own loop.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sdbus-c++/sdbus-c++.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HeldBus.h"
#include "PrivateSystemBus.h"
#include "RefusingOwnerBus.h"
#include "StandInLogindManager.h"
#include "core/async/ManualMainLoop.h"
#include "platform/linux/LogindBus.h"
#include "platform/linux/RetryPace.h"
#include "platform/linux/SystemBusOpener.h"
#include "support/TemporaryFolder.h"
#include "ui/base/QtMainLoop.h"

namespace ordalux {
namespace {

using LogindBusTest = testsupport::OnPrivateSystemBus;

// The bus says nothing for ten minutes: each handshake fails (here after a tenth of a second,
// where the bus library waits about 90 s) and the bus is opened again 1 s later, then twice as
// long each time up to once a minute. Once it answers, the next open is handed over.
TEST_F(LogindBusTest, ABusWhoseHandshakeFailsIsOpenedAgainPacedUntilItAnswers) {
    testsupport::HeldBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    bus.hold(std::chrono::seconds(60));
    bool handedOver = false;
    const std::uint64_t threadsBefore = SystemBusOpener::threadsStarted();
    SystemBusOpener opener(
        loop_,
        [&handedOver](std::unique_ptr<sdbus::IConnection> connection) -> std::function<void()> {
            std::shared_ptr<sdbus::IConnection> opened = std::move(connection);
            return [&handedOver, opened] { handedOver = opened != nullptr; };
        },
        bus.openGivingUpAfter(std::chrono::milliseconds(100)));

    // When each open began, on the virtual clock: its thread starts on the loop as it begins.
    // Each open's outcome is back on the loop before the clock runs on (it never runs ahead of the
    // thread): within a second or so, unless the machine is so busy that the thread waits long for
    // its turn. The outcome may come back within the turn the open began in.
    std::vector<Duration> opened;
    std::uint64_t threads = threadsBefore;
    const auto began = [&] {
        if (SystemBusOpener::threadsStarted() == threads) return false;
        threads = SystemBusOpener::threadsStarted();
        return true;
    };
    const auto settled = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const bool late = std::chrono::steady_clock::now() >= limit;
            loop_.runUntilIdle();
            if (!opener.isOpening() || late) return !opener.isOpening();
            std::this_thread::yield();
        }
    };
    ASSERT_TRUE(began());
    opened.push_back(loop_.now());
    ASSERT_TRUE(settled());
    while (loop_.now() < seconds(600)) {
        loop_.advanceSeconds(1);
        if (!began()) continue;
        opened.push_back(loop_.now());
        ASSERT_TRUE(settled());
    }
    ASSERT_EQ(opened.size(), 15u);
    for (std::size_t i = 1; i < opened.size(); ++i)
        EXPECT_EQ(
            opened[i] - opened[i - 1],
            std::min<Duration>(RetryPace::first * (1 << std::min<std::size_t>(i - 1, 6)), RetryPace::longest))
            << "open " << i;
    EXPECT_TRUE(opener.isPending());
    EXPECT_FALSE(handedOver);

    // The next open, on time, finds the bus answering.
    bus.letGo();
    while (loop_.now() - opened.back() < RetryPace::longest) {
        loop_.advanceSeconds(1);
        if (began()) break;
    }
    EXPECT_EQ(loop_.now() - opened.back(), RetryPace::longest);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(opener.isPending());
}

// The opener goes while its open waits on its thread (the bus took the connection and says
// nothing), as at the quit; the test, and the bus with it, may even end first. Once the open goes
// on, it tells nobody and touches nothing of theirs: whether the bus is gone by then (the open
// fails) or answers (the connection it brings is closed, nothing set up on it).
TEST_F(LogindBusTest, AnOpenThatEndsAfterItsOpenerWentTellsNobody) {
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "the bus answers" : "the bus is gone");
        auto bus = std::make_unique<testsupport::HeldBus>();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().c_str(), 1);
        bus->hold(std::chrono::seconds(60));
        // Holds the open on its thread until the test lets it go on. Shared with the thread, which
        // may outlive the test should it fail.
        struct Gate {
            std::mutex mutex;
            std::condition_variable changed;
            bool entered = false, open = false;
            std::atomic<int> prepared{0}, told{0};
        };
        const auto gate = std::make_shared<Gate>();
        const auto handshake = bus->openGivingUpAfter(std::chrono::milliseconds(100));
        int failures = 0;
        const std::uint64_t threadsBefore = SystemBusOpener::threadsStarted();
        auto opener = std::make_unique<SystemBusOpener>(
            loop_,
            [gate](std::unique_ptr<sdbus::IConnection>) -> std::function<void()> {
                ++gate->prepared;
                return [gate] { ++gate->told; };
            },
            [gate, handshake, answers](const std::string& address) {
                std::unique_lock lock(gate->mutex);
                gate->entered = true;
                gate->changed.notify_all();
                gate->changed.wait(lock, [&] { return gate->open; });
                lock.unlock();
                return answers ? sdbus::createSessionBusConnectionWithAddress(address) : handshake(address);
            },
            [&failures](const SystemBusOpener::Failure&) { ++failures; });
        {
            // A thread may wait long for its turn on a busy machine.
            std::unique_lock lock(gate->mutex);
            ASSERT_TRUE(
                gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->entered; }));
        }
        opener.reset();
        if (answers)
            bus->letGo();
        else
            bus.reset();
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
            gate->changed.notify_all();
        }
        // The thread is done once it let go of what the opener held: the blocks that hold the gate.
        // Whatever it told, had it told anything, is on the loop by then.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (gate.use_count() > 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        ASSERT_EQ(gate.use_count(), 1);
        if (answers) {
            ASSERT_TRUE(testsupport::turnLoopUntil(
                loop_, [&] { return bus->clientsGone() == 1; }, 1, std::chrono::seconds(30)));
        }
        for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(gate->prepared, 0);
        EXPECT_EQ(gate->told, 0);
        EXPECT_EQ(SystemBusOpener::threadsStarted() - threadsBefore, 1u);
    }
}

// Socket files of the test's own: one left behind by a socket that never listened (as a daemon
// that died leaves its socket: connects are refused), and one a socket listens on without ever
// answering (as a daemon that is busy or hung: connects are taken).
class SocketFiles {
  public:
    SocketFiles() : folder_(testsupport::makeTemporaryFolder("ordalux-sockets-")) {
        const int left = bound("left");
        if (left >= 0) close(left);
        listening_ = bound("listening");
        if (listening_ >= 0) listen(listening_, 8);
    }
    ~SocketFiles() {
        if (listening_ >= 0) close(listening_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SocketFiles(const SocketFiles&) = delete;
    SocketFiles& operator=(const SocketFiles&) = delete;

    bool ready() const { return listening_ >= 0 && std::filesystem::exists(folder_ / "left"); }
    std::string address(const char* name) const { return "unix:path=" + (folder_ / name).string(); }

  private:
    int bound(const char* name) const {
        const std::string path = (folder_ / name).string();
        sockaddr_un socketAddress{};
        socketAddress.sun_family = AF_UNIX;
        if (path.size() >= sizeof(socketAddress.sun_path)) return -1;
        path.copy(socketAddress.sun_path, path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 &&
            bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress)) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    std::filesystem::path folder_;
    int listening_ = -1;
};

// An address whose every entry names a socket file that is missing, or that nobody listens on (a
// daemon's socket left behind, a file that is no socket), fails on the loop without a thread, for
// the reason the bus library gives for its last entry; anything else (a socket someone listens
// on, an abstract socket, TCP, a value the look cannot read) goes to the open on its thread,
// which may wait.
TEST_F(LogindBusTest, OnlyAnAddressWhoseSocketsAreAllMissingOrRefusingFailsWithoutAThread) {
    SocketFiles sockets;
    ASSERT_TRUE(sockets.ready());
    const std::string left = sockets.address("left"), listening = sockets.address("listening");
    enum Outcome { missing, refused, threaded };
    struct Case {
        std::string address;
        Outcome outcome;
    };
    const std::vector<Case> cases{
        {"unix:path=/nonexistent/ordalux-no-bus", missing},
        {"unix:path=/nonexistent/a;unix:path=/nonexistent/b", missing},
        {"unix:guid=0123,path=/nonexistent/ordalux-no-bus", missing},
        {"unix:path=/dev/null/bus", missing},
        {left, refused},
        {"unix:path=/nonexistent/a;" + left, refused},
        {left + ";unix:path=/nonexistent/a", missing},
        {"unix:path=/dev/null", refused},
        {"unix:path=%2Fdev%2Fnull", refused},
        {listening, threaded},
        {left + ";" + listening, threaded},
        {"unix:path=/nonexistent/%zz", threaded},
        {"unix:abstract=ordalux-no-bus", threaded},
        {"tcp:host=localhost,port=1", threaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", c.address.c_str(), 1);
        std::atomic<int> connects{0};
        std::vector<SystemBusOpener::Failure> failures;
        const std::uint64_t before = SystemBusOpener::threadsStarted();
        SystemBusOpener opener(
            loop_, [](std::unique_ptr<sdbus::IConnection>) { return std::function<void()>(); },
            [&connects](const std::string&) -> std::unique_ptr<sdbus::IConnection> {
                ++connects;
                throw sdbus::Error("org.freedesktop.DBus.Error.FileNotFound", "No such file or directory");
            },
            [&failures](const SystemBusOpener::Failure& failure) { failures.push_back(failure); });
        // On a busy machine a thread may wait seconds for its turn.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (failures.empty() && std::chrono::steady_clock::now() < limit) {
            loop_.runUntilIdle();
            std::this_thread::yield();
        }
        ASSERT_EQ(failures.size(), 1u);
        const bool isThreaded = c.outcome == threaded;
        EXPECT_EQ(SystemBusOpener::threadsStarted() - before, isThreaded ? 1u : 0u);
        EXPECT_EQ(connects, isThreaded ? 1 : 0);
        // The threaded open's reason is the stand-in's: nothing there.
        EXPECT_EQ(failures[0].reason,
                  c.outcome == refused ? "Connection refused" : "nothing at " + c.address);
        EXPECT_EQ(failures[0].nothingThere, c.outcome != refused);
    }
}

// An open whose thread cannot start (the system has no room for one now) is tried again at the
// pace of a failed one, and only the thread that started counts.
TEST_F(LogindBusTest, AnOpenWhoseThreadCannotStartIsTriedAgainLater) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:abstract=ordalux-no-bus", 1);
    std::atomic<int> connects{0};
    const std::uint64_t before = SystemBusOpener::threadsStarted();
    std::optional<SystemBusOpener> opener;
    {
        // Every thread asks for more stack than the address space holds while the opener starts.
        pthread_attr_t usual, tooLarge;
        ASSERT_EQ(pthread_getattr_default_np(&usual), 0);
        ASSERT_EQ(pthread_attr_init(&tooLarge), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&tooLarge, std::size_t{1} << 60), 0);
        ASSERT_EQ(pthread_setattr_default_np(&tooLarge), 0);
        opener.emplace(
            loop_, [](std::unique_ptr<sdbus::IConnection>) { return std::function<void()>(); },
            [&connects](const std::string&) -> std::unique_ptr<sdbus::IConnection> {
                ++connects;
                throw sdbus::Error("org.freedesktop.DBus.Error.FileNotFound", "No such file or directory");
            });
        EXPECT_EQ(pthread_setattr_default_np(&usual), 0);
        pthread_attr_destroy(&tooLarge);
        pthread_attr_destroy(&usual);
    }
    EXPECT_FALSE(opener->isOpening());
    EXPECT_EQ(SystemBusOpener::threadsStarted(), before);

    // That thread may fail its open and tell the loop before the clock has stopped: the test waits
    // for its connect and the failure it told.
    loop_.advance(RetryPace::first);
    EXPECT_EQ(SystemBusOpener::threadsStarted() - before, 1u);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((connects == 0 || opener->isOpening()) && std::chrono::steady_clock::now() < limit) {
        loop_.runUntilIdle();
        std::this_thread::yield();
    }
    EXPECT_FALSE(opener->isOpening());
    EXPECT_EQ(connects, 1);
}

// The bus would not say at first who logind is, and then says nothing at all (held still): the
// lookup asked again meanwhile times out on the program's own loop, which reads the bus only when
// data comes, and is asked again later. So this runs on the Qt loop, in real time.
TEST_F(LogindBusTest, AnOwnerLookupTheBusLeavesUnansweredTimesOutOnTime) {
    testsupport::RefusingOwnerBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    testsupport::StandInLogindManager logind(bus.address());
    QtMainLoop loop;
    LogindBus logindBus(loop, {}, [] {}, {});
    ASSERT_TRUE(testsupport::turnQtLoopUntil([&] { return logindBus.manager() != nullptr; },
                                             std::chrono::seconds(10)));

    bus.hold(std::chrono::seconds(30));
    // A lookup the bus may have answered before it stopped comes back first; the next is sent to
    // the bus held still.
    ASSERT_TRUE(testsupport::turnQtLoopUntil([&] { return !logindBus.isLookingUpOwner(); },
                                             std::chrono::seconds(10)));
    ASSERT_TRUE(
        testsupport::turnQtLoopUntil([&] { return logindBus.isLookingUpOwner(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(testsupport::turnQtLoopUntil([&] { return !logindBus.isLookingUpOwner(); },
                                             std::chrono::seconds(10)));
    EXPECT_TRUE(bus.isHeld());
    bus.letGo();
}

}  // namespace
}  // namespace ordalux
