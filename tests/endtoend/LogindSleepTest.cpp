// Notice before sleep against a stand-in for logind on a private bus of the test's own, given
// to this process as its system bus: the wall clock holds logind's delay lock while awake, says
// "will sleep" while it still holds it, then closes it, and takes a new one after the wake.

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BusMonitor.h"
#include "ForgedSignals.h"
#include "HeldBus.h"
#include "PrivateSystemBus.h"
#include "RefusingOwnerBus.h"
#include "StandInLogindManager.h"
#include "core/async/ManualMainLoop.h"
#include "platform/WallClock.h"
#include "platform/linux/LinuxWallClock.h"
#include "platform/linux/LogindSession.h"
#include "platform/linux/LogindSleep.h"
#include "platform/linux/RetryPace.h"
#include "platform/linux/SystemBusOpener.h"
#include "support/PrivateSessionBus.h"
#include "support/TestDataHome.h"
#include "ui/base/QtMainLoop.h"

namespace ordalux {
namespace {

using testsupport::StandInLogindManager;

class LogindSleepTest : public testsupport::OnPrivateSystemBus {
  protected:
    // Runs what the loop has due now until `done` holds, without moving its clock, for a few
    // seconds of real time at most.
    bool settleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            loop_.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Handlers that note each notice told: true for a sleep, false for a wake.
    LogindSleep::Handlers noting() {
        return {[this] { told_.push_back(true); }, [this] { told_.push_back(false); }};
    }

    // The lookups of logind's owner that the program made so far, as the monitor saw them.
    static std::size_t ownerLookups(testsupport::BusMonitor& monitor) {
        const auto calls = monitor.calls();
        return static_cast<std::size_t>(
            std::count(calls.begin(), calls.end(), std::string("org.freedesktop.DBus GetNameOwner")));
    }

    // What the log said of the system bus.
    std::vector<std::string> systemBusLines() {
        std::vector<std::string> lines;
        for (const auto& line : home_.logLines())
            if (line.rfind("system bus: ", 0) == 0) lines.push_back(line);
        return lines;
    }
    static std::string cannotBeReached(const std::string& reason) {
        return "system bus: cannot be reached (" + reason +
               "); sleep and session notices are off until it is";
    }
    static constexpr const char* reachedAgain = "system bus: reached again";

    // The entries of a folder of /proc/self: the process's threads (task) or descriptors (fd).
    static std::size_t entriesOf(const char* folder) {
        std::error_code error;
        std::size_t count = 0;
        for (std::filesystem::directory_iterator it(std::string("/proc/self/") + folder, error), end;
             !error && it != end; it.increment(error))
            ++count;
        return count;
    }

    // Turns the loop a second at a time until `end` on its clock, the opens of the system bus begun
    // in each second over (their threads gone: the process is back to `threads`) before the next:
    // gives when each of those `opens` counts began.
    std::vector<Duration> opensUntil(Duration end, const std::atomic<int>& opens, std::size_t threads) {
        std::vector<Duration> began;
        for (int seen = opens; loop_.now() < end;) {
            loop_.advanceSeconds(1);
            if (!settleUntil([&] { return entriesOf("task") <= threads; })) {
                ADD_FAILURE() << "an open of the system bus is still under way";
                break;
            }
            for (; seen < opens; ++seen) began.push_back(loop_.now());
        }
        return began;
    }

    testsupport::TestDataHome home_;
    std::vector<bool> told_;
};

TEST_F(LogindSleepTest, HoldsALockWhileAwakeAndClosesItOnceTheSleepWasHandled) {
    StandInLogindManager logind(testsupport::PrivateSessionBus::shared().address());
    LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
    ASSERT_TRUE(clock.watchesSleep());
    ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
    EXPECT_EQ(logind.requests(), std::vector<std::string>{"sleep/Ordalux/delay"});

    std::vector<WallClockChange> seen;
    bool heldWhileTold = false;
    clock.addChangeObserver([&](WallClockChange change) {
        seen.push_back(change);
        if (change == WallClockChange::willSleep)
            heldWhileTold = clock.holdsSleepLock() && !logind.released(0);
    });

    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<WallClockChange>{WallClockChange::willSleep});
    EXPECT_TRUE(heldWhileTold);
    ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
    EXPECT_FALSE(clock.holdsSleepLock());

    // The wake (here without a jump of the clock, as when the sleep was called off) is told
    // once, and a new lock is taken for the next sleep.
    logind.prepareForSleep(false);
    ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
    EXPECT_EQ(seen, (std::vector<WallClockChange>{WallClockChange::willSleep, WallClockChange::wake}));
    EXPECT_EQ(logind.requests().size(), 2u);
    EXPECT_FALSE(logind.released(1));

    // A second wake notice without a sleep tells nothing.
    logind.prepareForSleep(false);
    loop_.advanceSeconds(3);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(logind.requests().size(), 2u);
}

// Another local program can send a sleep notice too, even addressed to this program alone: only
// the one from the owner of logind's name is obeyed, the lock is kept for the real sleep.
TEST_F(LogindSleepTest, ASleepNoticeFromAnyoneButLogindIsIgnored) {
    const std::string address = testsupport::PrivateSessionBus::shared().address();
    StandInLogindManager logind(address);
    LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
    ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
    std::vector<WallClockChange> seen;
    clock.addChangeObserver([&](WallClockChange change) { seen.push_back(change); });

    testsupport::ForgedSignals impostor(address);
    impostor.send(logind.caller(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                  "PrepareForSleep", true);
    // logind's own notice comes after the forged ones: once it is told, they were read.
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !seen.empty(); }));
    loop_.advanceSeconds(2);
    EXPECT_EQ(seen, std::vector<WallClockChange>{WallClockChange::willSleep});
    EXPECT_TRUE(turnUntil([&] { return logind.released(0); }));

    // A forged wake gets no new lock and tells nothing; logind's does.
    impostor.send(logind.caller(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                  "PrepareForSleep", false);
    loop_.advanceSeconds(3);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(clock.holdsSleepLock());
    EXPECT_EQ(logind.requests().size(), 1u);
    logind.prepareForSleep(false);
    ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
    EXPECT_EQ(seen, (std::vector<WallClockChange>{WallClockChange::willSleep, WallClockChange::wake}));
}

TEST_F(LogindSleepTest, ARefusedLockStillTellsTheSleep) {
    StandInLogindManager logind(testsupport::PrivateSessionBus::shared().address(),
                                StandInLogindManager::Locks::refused);
    LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
    ASSERT_TRUE(turnUntil([&] {
        const auto lines = home_.logLines();
        return std::find(lines.begin(), lines.end(), "sleep: logind gives no delay lock (not for you)") !=
               lines.end();
    }));
    std::vector<WallClockChange> seen;
    clock.addChangeObserver([&](WallClockChange change) { seen.push_back(change); });
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<WallClockChange>{WallClockChange::willSleep});
    EXPECT_FALSE(clock.holdsSleepLock());
}

TEST_F(LogindSleepTest, WithoutLogindOrASystemBusNothingIsWatched) {
    {
        // A bus on which nobody is logind: nothing is watched until someone takes its name.
        LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
        ASSERT_TRUE(turnUntil([&] { return !clock.watchesSleep(); }));
        EXPECT_FALSE(clock.holdsSleepLock());
    }
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/ordalux-no-bus", 1);
    LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
    ASSERT_TRUE(turnUntil([&] { return !clock.watchesSleep(); }));
    // Said once, so that sleeps seen only at wake are no mystery.
    EXPECT_EQ(home_.logLines(),
              std::vector<std::string>{cannotBeReached("nothing at unix:path=/nonexistent/ordalux-no-bus")});
}

// A system bus that says nothing at first (stopped, restarting, hung at login) holds up nobody:
// the watch begins once it answers. A watch that went before the answer has nothing handed to
// it: the connection its answer brings is closed at once, and asks logind for nothing.
TEST_F(LogindSleepTest, ASystemBusThatSaysNothingAtFirstIsFollowedOnceItAnswers) {
    testsupport::HeldBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    StandInLogindManager logind(bus.address());
    bus.hold();
    auto gone = std::make_unique<LogindSleep>(loop_, noting());
    LogindSleep sleep(loop_, noting());
    // Made while the bus still says nothing; the loop runs on meanwhile.
    EXPECT_TRUE(bus.isHeld());
    loop_.advanceSeconds(30);
    EXPECT_TRUE(sleep.isWatching());
    EXPECT_FALSE(sleep.holdsLock());
    gone.reset();

    bus.letGo();
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
    EXPECT_EQ(told_, std::vector<bool>{true});
    ASSERT_TRUE(turnUntil([&] { return bus.clientsGone() == 1; }));
    EXPECT_EQ(logind.requests().size(), 1u);
}

// Any local user may send this program sleep notices by the hundred thousand: telling logind's
// own from theirs asks the bus nothing, and logind's notice after the flood is still obeyed.
TEST_F(LogindSleepTest, AFloodOfForgedNoticesAsksTheBusNothing) {
    StandInLogindManager logind(address_);
    LogindSleep sleep(loop_, noting());
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));

    testsupport::BusMonitor monitor(address_, {logind.caller()});
    testsupport::ForgedSignals impostor(address_);
    impostor.flood(2000, logind.caller(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                   "PrepareForSleep", true);
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
    EXPECT_EQ(told_, std::vector<bool>{true});
    EXPECT_EQ(monitor.calls(), std::vector<std::string>{});
}

// logind restarts, or hands its name to another: the new owner's notices count, and the former
// owner's, now one program among others, do not.
TEST_F(LogindSleepTest, TheNewOwnersNoticesCountAfterTheNameChangesHands) {
    StandInLogindManager former(address_);
    LogindSleep sleep(loop_, noting());
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));

    former.giveUpName();
    StandInLogindManager logind(address_);
    former.prepareForSleep(true, former.caller());
    logind.prepareForSleep(false);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    loop_.advanceSeconds(2);
    EXPECT_EQ(told_, std::vector<bool>{false});

    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return told_.size() == 2; }));
    ASSERT_TRUE(turnUntil([&] { return former.released(0); }));
    logind.prepareForSleep(false);
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
    EXPECT_EQ(told_, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(logind.requests().size(), 1u);
}

// The name's changes of hands are told by the bus itself: another program that claims one,
// addressed to this program or to everyone, does not become logind.
TEST_F(LogindSleepTest, AChangeOfHandsFromAnyoneButTheBusIsIgnored) {
    StandInLogindManager logind(address_);
    LogindSleep sleep(loop_, noting());
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));

    testsupport::ForgedSignals impostor(address_);
    impostor.send(logind.caller(), "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                  std::string("org.freedesktop.login1"), logind.uniqueName(), impostor.uniqueName());
    impostor.send(logind.caller(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                  "PrepareForSleep", true);
    // Had the impostor become logind, this wake from the real one would not count.
    logind.prepareForSleep(false);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    loop_.advanceSeconds(2);
    EXPECT_EQ(told_, std::vector<bool>{false});
}

// The bus would not say at first who logind is (its policy still loading, say): the program asks
// again, without waiting for the answer, until the bus answers. Then logind's sleep is obeyed,
// and nothing more is asked.
TEST_F(LogindSleepTest, AnOwnerLookupRefusedAtStartIsAskedAgainUntilTheBusAnswers) {
    testsupport::RefusingOwnerBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    StandInLogindManager logind(bus.address());
    LogindSleep sleep(loop_, noting());
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));

    auto monitor = testsupport::BusMonitor::ofCallsTo(bus.address(), "GetNameOwner");
    bus.answer();
    const std::size_t refused = ownerLookups(monitor);
    // A lookup the bus passed on after this was answered, and its answer reached the program
    // before anything logind sends from now on.
    ASSERT_TRUE(turnUntil([&] { return ownerLookups(monitor) > refused; }));
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
    EXPECT_EQ(told_, std::vector<bool>{true});

    const std::size_t answered = ownerLookups(monitor);
    loop_.advanceSeconds(600);
    EXPECT_EQ(ownerLookups(monitor), answered);
}

// While the bus keeps refusing, the lookups come further and further apart, up to a minute, and
// go on. The bus's word that the name changed hands answers them too: the new owner's sleep is
// obeyed and no more lookups follow.
TEST_F(LogindSleepTest, WhileTheBusRefusesTheLookupIsPacedUntilTheNameChangesHands) {
    testsupport::RefusingOwnerBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    StandInLogindManager former(bus.address());
    auto monitor = testsupport::BusMonitor::ofCallsTo(bus.address(), "GetNameOwner");
    LogindSleep sleep(loop_, noting());
    // The first lookup is made with the connection, before the clock runs.
    ASSERT_TRUE(settleUntil([&] { return !sleep.isConnecting(); }));

    // When each lookup was seen, on the virtual clock; the first is the one at start.
    std::vector<Duration> asked;
    for (int second = 0; second < 600; ++second) {
        for (std::size_t seen = ownerLookups(monitor); asked.size() < seen;) asked.push_back(loop_.now());
        loop_.advanceSeconds(1);
    }
    ASSERT_GE(asked.size(), 3u);
    // Soon again after the refusal at start...
    EXPECT_LE(asked[1] - asked[0], seconds(4));
    // ...then further and further apart (give or take a turn of the loop to read a refusal and
    // one for the monitor to see the call), never more than a minute: some fifteen lookups in
    // ten minutes, where one at each turn of the loop would be six hundred.
    for (std::size_t i = 2; i < asked.size(); ++i) {
        EXPECT_GE(asked[i] - asked[i - 1], asked[i - 1] - asked[i - 2] - seconds(2));
        EXPECT_LE(asked[i] - asked[i - 1], seconds(64));
    }
    EXPECT_LE(loop_.now() - asked.back(), seconds(64));
    EXPECT_LE(asked.size(), 20u);
    ASSERT_TRUE(sleep.holdsLock());

    former.giveUpName();
    StandInLogindManager logind(bus.address());
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    ASSERT_TRUE(turnUntil([&] { return former.released(0); }));
    EXPECT_EQ(told_, std::vector<bool>{true});
    const std::size_t answered = ownerLookups(monitor);
    loop_.advanceSeconds(600);
    EXPECT_EQ(ownerLookups(monitor), answered);
}

// Notices that reach the program together (its loop was busy) are handled in logind's order: a
// sequence that ends in a wake leaves one lock held, one that ends in a sleep none once the
// sleep was handled.
TEST_F(LogindSleepTest, NoticesReadTogetherLeaveTheLocksOfTheirLastOne) {
    struct Case {
        const char* name;
        std::vector<bool> notices;  // true: sleep, false: wake
        int locksAfter;
    };
    const std::vector<Case> cases{
        {"sleep", {true}, 0},
        {"wake", {false}, 1},
        {"sleep, wake", {true, false}, 1},
        {"wake, sleep, wake", {false, true, false}, 1},
        {"sleep, wake, sleep", {true, false, true}, 0},
        {"sleep, wake, sleep, wake", {true, false, true, false}, 1},
        {"sleep, sleep, wake", {true, true, false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInLogindManager logind(address_);
        LogindSleep sleep(loop_, noting());
        ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));

        told_.clear();
        logind.prepareForSleep(c.notices);
        const bool awake = c.locksAfter == 1;
        EXPECT_TRUE(turnUntil([&] {
            return told_ == c.notices && logind.openLocks() == c.locksAfter && sleep.holdsLock() == awake;
        }));
        // Nothing more is to come: no second lock, no late close. (A lock on its way to the
        // program still counts as open at logind's end.)
        loop_.advanceSeconds(3);
        EXPECT_EQ(logind.openLocks(), c.locksAfter);
        EXPECT_EQ(sleep.holdsLock(), awake);
    }
}

// The system bus is there but nobody has logind's name (logind restarting, or late at login):
// nothing is asked meanwhile, however long, and the lock is taken of the logind that comes. When
// the bus would not say who has the name, the one call that met nobody waits for logind too.
TEST_F(LogindSleepTest, TheLockIsTakenOfALogindThatComesLater) {
    struct Case {
        const char* name;
        bool busSaysWhoOwns;
        std::size_t callsWhileAway;
    };
    const std::vector<Case> cases{
        {"the bus says nobody has the name", true, 0},
        {"the bus would not say who has it", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testsupport::HeldBus> bus;
        if (c.busSaysWhoOwns)
            bus = std::make_unique<testsupport::HeldBus>();
        else
            bus = std::make_unique<testsupport::RefusingOwnerBus>();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().c_str(), 1);
        auto inhibits = testsupport::BusMonitor::ofCallsTo(bus->address(), "Inhibit");
        LogindSleep sleep(loop_, noting());
        ASSERT_TRUE(settleUntil([&] { return !sleep.isConnecting(); }));
        for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
        EXPECT_EQ(inhibits.calls().size(), c.callsWhileAway);
        EXPECT_FALSE(sleep.holdsLock());

        StandInLogindManager logind(bus->address());
        ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
        EXPECT_EQ(logind.requests().size(), 1u);
        EXPECT_TRUE(sleep.isWatching());
    }
}

// logind takes the question for a lock and says nothing (hung): once the call's time is up it is
// asked again, on the program's own loop, which reads the bus only when data comes. So this runs
// on the Qt loop, in real time.
TEST_F(LogindSleepTest, ALockLogindLeavesUnansweredIsAskedAgainOnceItsTimeIsUp) {
    StandInLogindManager logind(address_, StandInLogindManager::Locks::unanswered);
    QtMainLoop loop;
    LogindSleep sleep(loop, noting());
    ASSERT_TRUE(
        testsupport::turnQtLoopUntil([&] { return logind.asked().size() >= 2; }, std::chrono::seconds(30)));
    // Not before its time was up.
    const auto asked = logind.asked();
    EXPECT_GE(asked[1] - asked[0], std::chrono::seconds(2));
    EXPECT_FALSE(sleep.holdsLock());
    EXPECT_TRUE(sleep.isWatching());
}

// A system bus whose handshake fails (the bus library gives up on a silent bus after about 90 s;
// here sooner) is opened again until it answers: the lock is taken then, however late.
TEST_F(LogindSleepTest, ASystemBusWhoseHandshakeFailedIsFollowedOnceItAnswers) {
    testsupport::HeldBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    StandInLogindManager logind(bus.address());
    bus.hold(std::chrono::seconds(60));
    std::atomic<int> opens{0};
    const auto handshake = bus.openGivingUpAfter(std::chrono::milliseconds(100));
    LogindSleep sleep(loop_, noting(), [&](const std::string& address) {
        ++opens;
        return handshake(address);
    });
    // Three handshakes failed, and the program runs on. The log says so once.
    ASSERT_TRUE(testsupport::turnLoopUntil(
        loop_, [&] { return opens >= 4; }, 1, std::chrono::seconds(20)));
    EXPECT_TRUE(sleep.isConnecting());
    EXPECT_TRUE(sleep.isWatching());
    EXPECT_EQ(systemBusLines(),
              std::vector<std::string>{cannotBeReached("Transport endpoint is not connected")});

    bus.letGo();
    ASSERT_TRUE(testsupport::turnLoopUntil(
        loop_, [&] { return sleep.holdsLock(); }, 1, std::chrono::seconds(20)));
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
    EXPECT_EQ(told_, std::vector<bool>{true});
    EXPECT_EQ(systemBusLines(), (std::vector<std::string>{
                                    cannotBeReached("Transport endpoint is not connected"), reachedAgain}));
}

// The quit while the system bus says nothing is prompt whether the next open waits for its time
// or hangs on its thread: no open follows, and the connection the hanging one brings once the
// bus answers is closed and asks logind for nothing.
TEST_F(LogindSleepTest, TheQuitIsPromptWhileTheNextOpenWaitsOrHangs) {
    for (const bool hanging : {false, true}) {
        SCOPED_TRACE(hanging ? "an open hangs" : "the next open waits");
        testsupport::HeldBus bus;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
        StandInLogindManager logind(bus.address());
        bus.hold(std::chrono::seconds(60));
        // The first handshake gives up soon; the next waits as long as the bus library does.
        std::atomic<int> opens{0};
        std::atomic<int> failed{0};
        const auto handshake = bus.openGivingUpAfter(std::chrono::milliseconds(100));
        auto sleep = std::make_unique<LogindSleep>(loop_, noting(), [&](const std::string& address) {
            if (++opens > 1) return sdbus::createSessionBusConnectionWithAddress(address);
            try {
                return handshake(address);
            } catch (const sdbus::Error&) {
                ++failed;
                throw;
            }
        });
        if (hanging) {
            ASSERT_TRUE(turnUntil([&] { return opens == 2; }));
        } else {
            ASSERT_TRUE(settleUntil([&] { return failed == 1; }));
        }

        const auto quit = std::chrono::steady_clock::now();
        sleep.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(2));
        for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
        EXPECT_EQ(opens, hanging ? 2 : 1);

        bus.letGo();
        EXPECT_TRUE(turnUntil([&] { return bus.clientsGone() == (hanging ? 1 : 0); }));
        loop_.advanceSeconds(10);
        EXPECT_EQ(opens, hanging ? 2 : 1);
        EXPECT_TRUE(logind.requests().empty());
    }
}

// logind leaves the question for a lock unanswered (hung), and restarts while it is asked again:
// nothing is asked while nobody has its name, however long, and the logind that comes is asked at
// once. Its lock is held, and its sleeps are told.
TEST_F(LogindSleepTest, ALogindThatRestartsWhileTheLockIsAskedAgainGivesItOnceBack) {
    StandInLogindManager logind(address_, StandInLogindManager::Locks::unanswered);
    LogindSleep sleep(loop_, noting());
    // Its time is up after 2 s of real time: the virtual clock runs on meanwhile.
    ASSERT_TRUE(testsupport::turnLoopUntil(
        loop_, [&] { return logind.asked().size() >= 2; }, 1, std::chrono::seconds(20)));

    logind.giveUpName();
    ASSERT_TRUE(turnUntil([&] { return !sleep.isWatching(); }));
    auto inhibits = testsupport::BusMonitor::ofCallsTo(address_, "Inhibit");
    for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
    EXPECT_EQ(inhibits.calls(), std::vector<std::string>{});

    logind.giveLocks();
    logind.takeName();
    ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
    EXPECT_TRUE(sleep.isWatching());
    logind.prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return !told_.empty(); }));
    EXPECT_EQ(told_, std::vector<bool>{true});
}

// logind restarts while a sleep it announced is under way (the sleep's lock closed): the logind that
// comes knows nothing of that sleep and will never tell its wake. Its coming calls the sleep off:
// the wall clock is told of the wake, a lock is taken of the new logind, and its sleeps are told.
TEST_F(LogindSleepTest, ALogindThatComesDuringASleepCallsTheSleepOff) {
    struct Case {
        const char* name;
        bool sameProgram;  // else another program takes the name
    };
    const std::vector<Case> cases{
        {"logind gives up its name and takes it again", true},
        {"a new logind takes the name", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInLogindManager former(address_);
        LinuxWallClock clock(loop_, LinuxWallClock::SleepNotice::logind);
        ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
        std::vector<WallClockChange> seen;
        clock.addChangeObserver([&](WallClockChange change) { seen.push_back(change); });
        former.prepareForSleep(true);
        ASSERT_TRUE(turnUntil([&] { return former.released(0); }));

        former.giveUpName();
        std::unique_ptr<StandInLogindManager> next;
        if (c.sameProgram)
            former.takeName();
        else
            next = std::make_unique<StandInLogindManager>(address_);
        StandInLogindManager& logind = next ? *next : former;
        ASSERT_TRUE(turnUntil([&] { return clock.holdsSleepLock(); }));
        EXPECT_EQ(seen, (std::vector<WallClockChange>{WallClockChange::willSleep, WallClockChange::wake}));
        EXPECT_EQ(logind.openLocks(), 1);

        logind.prepareForSleep(true);
        ASSERT_TRUE(turnUntil([&] { return seen.size() == 3; }));
        EXPECT_EQ(seen.back(), WallClockChange::willSleep);
        EXPECT_TRUE(turnUntil([&] { return logind.openLocks() == 0; }));
    }
}

// The system bus's daemon ends, stopped (its socket removed) or crashed (its socket left behind),
// and starts again. The lock goes at once: kept, it would hold up a sleep that nobody announces to
// the program. The bus is looked for again 1 s later, then twice as long each time up to once a
// minute: a socket left behind is found refusing, a missing one missing, each without a thread.
// Once it is back, the lock is taken of the logind that comes with it, whose sleeps are told. The
// log says once, for both of the program's watches on the bus, that it cannot be reached, and once
// that it is reached again.
TEST_F(LogindSleepTest, ASystemBusThatEndsAndStartsAgainIsOpenedAgain) {
    struct Case {
        const char* name;
        int signal;
    };
    const std::vector<Case> cases{
        {"stopped: its socket removed", SIGTERM},
        {"crashed: its socket left", SIGKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home_.clearLog();
        const std::size_t threads = entriesOf("task");
        testsupport::HeldBus bus;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.socketAddress().c_str(), 1);
        auto logind = std::make_unique<StandInLogindManager>(bus.socketAddress());
        std::atomic<int> opens{0};
        LogindSleep sleep(loop_, noting(), [&](const std::string& address) {
            ++opens;
            return sdbus::createSessionBusConnectionWithAddress(address);
        });
        LogindSession session(loop_, [] {});
        ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock() && !session.isConnecting(); }));

        bus.end(c.signal);
        ASSERT_TRUE(turnUntil([&] { return logind->released(0); }));
        EXPECT_FALSE(sleep.holdsLock());
        // Read on the loop's turn on which the bus's end was read.
        const Duration lost = loop_.now();
        // The test's own clients of the bus are gone too.
        ASSERT_TRUE(settleUntil([&] { return entriesOf("task") <= threads; }));
        const int before = opens;
        const std::uint64_t threadsBefore = SystemBusOpener::threadsStarted();
        const std::vector<Duration> opened = opensUntil(lost + seconds(600), opens, threads);
        EXPECT_EQ(opened, std::vector<Duration>{});
        EXPECT_EQ(SystemBusOpener::threadsStarted(), threadsBefore);
        EXPECT_EQ(systemBusLines(), std::vector<std::string>{cannotBeReached("the connection was lost")});

        logind.reset();
        bus.start();
        logind = std::make_unique<StandInLogindManager>(bus.socketAddress());
        // The next open finds it.
        ASSERT_TRUE(testsupport::turnLoopUntil(
            loop_, [&] { return sleep.holdsLock(); }, 1, std::chrono::seconds(20)));
        EXPECT_EQ(opens, before + static_cast<int>(opened.size()) + 1);
        logind->prepareForSleep(true);
        ASSERT_TRUE(turnUntil([&] { return logind->released(0); }));
        EXPECT_EQ(told_, std::vector<bool>{true});
        // Once both watches have it again.
        EXPECT_TRUE(turnUntil([&] { return systemBusLines().size() >= 2; }));
        EXPECT_EQ(systemBusLines(),
                  (std::vector<std::string>{cannotBeReached("the connection was lost"), reachedAgain}));
        told_.clear();
    }
}

// The system bus is missing at start, or its daemon ends (stopped, its socket removed; crashed,
// its socket left), and it is back a few seconds later, as a restart brings it back: it is heard
// at the next look of the pace (1 s, then twice as long each time), whether its socket was there
// meanwhile or not.
TEST_F(LogindSleepTest, ASystemBusBackSecondsAfterItWentIsHeardAtTheNextLook) {
    struct Case {
        const char* name;
        int signal;     // 0: missing when the watch starts
        int backAfter;  // seconds after it went, or after the watch started
        Duration heardAfter;
    };
    const std::vector<Case> cases{
        {"missing at start, there 2 s later", 0, 2, seconds(3)},
        {"stopped, back 2 s later", SIGTERM, 2, seconds(3)},
        {"crashed, back 2 s later", SIGKILL, 2, seconds(3)},
        {"stopped, back 20 s later", SIGTERM, 20, seconds(31)},
        {"crashed, back 20 s later", SIGKILL, 20, seconds(31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home_.clearLog();
        told_.clear();
        std::size_t threads = entriesOf("task");
        testsupport::HeldBus bus;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.socketAddress().c_str(), 1);
        auto logind = std::make_unique<StandInLogindManager>(bus.socketAddress());
        if (c.signal == 0) {
            logind.reset();
            bus.end(SIGTERM);
            ASSERT_TRUE(settleUntil([&] { return entriesOf("task") <= threads; }));
        }
        LogindSleep sleep(loop_, noting());
        Duration went = loop_.now();
        if (c.signal != 0) {
            ASSERT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
            bus.end(c.signal);
            ASSERT_TRUE(turnUntil([&] { return sleep.isConnecting(); }));
            went = loop_.now();
            logind.reset();
            ASSERT_TRUE(settleUntil([&] { return entriesOf("task") <= threads; }));
        }
        // Each open begun in a second is over (its thread gone, its outcome on the loop) before the
        // clock runs on.
        const auto turnASecond = [&] {
            loop_.advanceSeconds(1);
            if (!settleUntil([&] { return entriesOf("task") <= threads; })) return false;
            loop_.runUntilIdle();
            return true;
        };
        while (loop_.now() < went + seconds(c.backAfter)) ASSERT_TRUE(turnASecond());
        ASSERT_TRUE(sleep.isConnecting());

        bus.start();
        logind = std::make_unique<StandInLogindManager>(bus.socketAddress());
        // The bus's and logind's own threads.
        threads = entriesOf("task");
        while (sleep.isConnecting() && loop_.now() < went + seconds(120)) ASSERT_TRUE(turnASecond());
        EXPECT_EQ(loop_.now() - went, c.heardAfter);
        EXPECT_TRUE(turnUntil([&] { return sleep.holdsLock(); }));
        logind->prepareForSleep(true);
        ASSERT_TRUE(turnUntil([&] { return logind->released(0); }));
        EXPECT_EQ(told_, std::vector<bool>{true});
        const std::string reason =
            c.signal == 0 ? "nothing at " + bus.socketAddress() : std::string("the connection was lost");
        EXPECT_EQ(systemBusLines(), (std::vector<std::string>{cannotBeReached(reason), reachedAgain}));
        logind.reset();
    }
}

// On the program's own loop, which reads the bus only when data comes, the bus's end is read as it
// happens: the lock is closed as soon as the daemon is gone.
TEST_F(LogindSleepTest, TheLockIsClosedAsSoonAsTheSystemBusEnds) {
    testsupport::HeldBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.socketAddress().c_str(), 1);
    StandInLogindManager logind(bus.socketAddress());
    QtMainLoop loop;
    LogindSleep sleep(loop, noting());
    ASSERT_TRUE(testsupport::turnQtLoopUntil([&] { return sleep.holdsLock(); }, std::chrono::seconds(10)));

    bus.end(SIGKILL);
    EXPECT_TRUE(testsupport::turnQtLoopUntil([&] { return logind.released(0); }, std::chrono::seconds(5)));
    EXPECT_FALSE(sleep.holdsLock());
}

// The system bus's socket is missing at start (no system bus on this machine, or its daemon
// restarting at login), or left behind by a daemon that crashed, so that nobody listens on it: it
// is looked at on the pace of every retry, and found missing or refusing each time without a
// thread (each thread leaves memory behind) or a descriptor; the log says so once, for the reason
// the bus library gives. Once a daemon listens there, the bus is opened at the next look.
TEST_F(LogindSleepTest, ASystemBusSocketMissingOrLeftBehindAtStartIsOpenedOnceADaemonListens) {
    struct Case {
        const char* name;
        int signal;
        const char* reason;  // nullptr: nothing at the bus's address
        bool watching;       // whether the watch is said to be on meanwhile
    };
    const std::vector<Case> cases{
        {"missing: its daemon stopped", SIGTERM, nullptr, false},
        {"left behind: its daemon crashed", SIGKILL, "Connection refused", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home_.clearLog();
        told_.clear();
        testsupport::HeldBus bus;
        bus.end(c.signal);
        ASSERT_EQ(std::filesystem::exists(testsupport::busSocket(bus.folder())), c.signal == SIGKILL);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.socketAddress().c_str(), 1);
        // The log's and the save queue's threads are running by now.
        home_.logLines();
        const std::size_t threads = entriesOf("task");
        const std::uint64_t threadsBefore = SystemBusOpener::threadsStarted();
        std::atomic<int> opens{0};
        LogindSleep sleep(loop_, noting(), [&](const std::string& address) {
            ++opens;
            return sdbus::createSessionBusConnectionWithAddress(address);
        });
        ASSERT_TRUE(settleUntil([&] { return !systemBusLines().empty(); }));
        const std::size_t descriptors = entriesOf("fd");
        const std::string reason = c.reason ? c.reason : "nothing at " + bus.socketAddress();

        // Ten minutes.
        EXPECT_EQ(opensUntil(loop_.now() + seconds(600), opens, threads), std::vector<Duration>{});
        EXPECT_EQ(SystemBusOpener::threadsStarted(), threadsBefore);
        EXPECT_LE(entriesOf("fd"), descriptors);
        EXPECT_EQ(systemBusLines(), std::vector<std::string>{cannotBeReached(reason)});
        EXPECT_EQ(sleep.isWatching(), c.watching);

        // Opened at the next look, a minute apart by now.
        bus.start();
        StandInLogindManager logind(bus.socketAddress());
        const Duration up = loop_.now();
        while (SystemBusOpener::threadsStarted() == threadsBefore && loop_.now() - up < RetryPace::longest)
            loop_.advanceSeconds(1);
        EXPECT_EQ(SystemBusOpener::threadsStarted(), threadsBefore + 1);
        ASSERT_TRUE(testsupport::turnLoopUntil(
            loop_, [&] { return sleep.holdsLock(); }, 1, std::chrono::seconds(20)));
        EXPECT_EQ(opens, 1);
        EXPECT_TRUE(sleep.isWatching());
        logind.prepareForSleep(true);
        ASSERT_TRUE(turnUntil([&] { return logind.released(0); }));
        EXPECT_EQ(told_, std::vector<bool>{true});
        EXPECT_EQ(systemBusLines(), (std::vector<std::string>{cannotBeReached(reason), reachedAgain}));
    }
}

}  // namespace
}  // namespace ordalux
