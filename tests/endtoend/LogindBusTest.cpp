// How the logind watches reach the system bus, against buses of the test's own: a bus whose
// handshake fails is opened again, further and further apart, until it answers; a lookup of
// logind's owner the bus leaves unanswered times out on the program's own loop.

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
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
    SystemBusOpener opener(
        loop_,
        [&handedOver](std::unique_ptr<sdbus::IConnection> connection) -> std::function<void()> {
            std::shared_ptr<sdbus::IConnection> opened = std::move(connection);
            return [&handedOver, opened] { handedOver = opened != nullptr; };
        },
        bus.openGivingUpAfter(std::chrono::milliseconds(100)));

    // When each open began, on the virtual clock. Each open's outcome is back on the loop (a few
    // seconds of real time at most) before the clock runs on: it never runs ahead of the thread.
    std::vector<Duration> opened;
    const auto settled = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (opener.isOpening() && std::chrono::steady_clock::now() < limit) {
            loop_.runUntilIdle();
            std::this_thread::yield();
        }
        return !opener.isOpening();
    };
    ASSERT_TRUE(opener.isOpening());
    opened.push_back(loop_.now());
    ASSERT_TRUE(settled());
    while (loop_.now() < seconds(600)) {
        loop_.advanceSeconds(1);
        if (!opener.isOpening()) continue;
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
    while (!opener.isOpening()) loop_.advanceSeconds(1);
    EXPECT_EQ(loop_.now() - opened.back(), RetryPace::longest);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(opener.isPending());
}

// An address whose every entry names a socket file that is missing is found missing on the loop,
// without a thread; anything else (a file there, an abstract socket, TCP, a value the look cannot
// read) goes to the open on its thread, which may wait.
TEST_F(LogindBusTest, OnlyAnAddressWhoseSocketFilesAreAllMissingIsFoundMissingWithoutAThread) {
    struct Case {
        const char* address;
        bool threaded;
    };
    const Case cases[] = {
        {"unix:path=/nonexistent/ordalux-no-bus", false},
        {"unix:path=/nonexistent/a;unix:path=/nonexistent/b", false},
        {"unix:guid=0123,path=/nonexistent/ordalux-no-bus", false},
        {"unix:path=/dev/null/bus", false},
        {"unix:path=/dev/null", true},
        {"unix:path=/nonexistent/a;unix:path=/dev/null", true},
        {"unix:path=%2Fdev%2Fnull", true},
        {"unix:path=/nonexistent/%zz", true},
        {"unix:abstract=ordalux-no-bus", true},
        {"tcp:host=localhost,port=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", c.address, 1);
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
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (failures.empty() && std::chrono::steady_clock::now() < limit) {
            loop_.runUntilIdle();
            std::this_thread::yield();
        }
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(SystemBusOpener::threadsStarted() - before, c.threaded ? 1u : 0u);
        EXPECT_EQ(connects, c.threaded ? 1 : 0);
        EXPECT_TRUE(failures[0].nothingThere);
        if (!c.threaded) {
            EXPECT_EQ(failures[0].reason, std::string("nothing at ") + c.address);
        }
    }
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
