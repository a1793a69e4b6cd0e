// The login-session watch against a stand-in for logind on a private bus of the test's own,
// given to this process as its system bus: the session is found by the process id, and the
// owner hears of the session becoming active again, once per return.

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BusMonitor.h"
#include "ForgedSignals.h"
#include "HeldBus.h"
#include "PrivateSystemBus.h"
#include "core/async/ManualMainLoop.h"
#include "platform/linux/BusSender.h"
#include "platform/linux/LogindSession.h"
#include "ui/base/QtMainLoop.h"

namespace ordalux {
namespace {

constexpr const char* standInSessionPath = "/org/freedesktop/login1/session/c7";

// logind's manager and one session, served from a thread of its own (which outlives the bus,
// should the test end it). At first it may refuse to name the session, or leave the question
// unanswered, as a logind still starting up would, or say that the process is in no session, as it
// does for a process started outside any.
class StandInLogind {
  public:
    enum class AtFirst { answers, refuses, saysNothing, saysNoSession };

    explicit StandInLogind(const std::string& address, AtFirst atFirst = AtFirst::answers)
        : connection_(sdbus::createSessionBusConnectionWithAddress(address)), atFirst_(atFirst) {
        connection_->requestName("org.freedesktop.login1");
        manager_ = sdbus::createObject(*connection_, "/org/freedesktop/login1");
        manager_->registerMethod("GetSessionByPID")
            .onInterface("org.freedesktop.login1.Manager")
            .implementedAs([this](sdbus::Result<sdbus::ObjectPath>&& result, std::uint32_t) {
                std::lock_guard lock(mutex_);
                ++lookups_;
                caller_ = manager_->getCurrentlyProcessedMessage()->getSender();
                if (atFirst_ == AtFirst::saysNothing) return;
                if (atFirst_ == AtFirst::refuses)
                    result.returnError(sdbus::Error("org.freedesktop.DBus.Error.AccessDenied", "not yet"));
                else if (atFirst_ == AtFirst::saysNoSession)
                    result.returnError(sdbus::Error("org.freedesktop.login1.NoSessionForPID", "no session"));
                else
                    result.returnResults(sdbus::ObjectPath(standInSessionPath));
                ++answered_;
            });
        manager_->finishRegistration();
        session_ = sdbus::createObject(*connection_, standInSessionPath);
        bus_ = sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        serving_ = std::thread([this] {
            try {
                connection_->enterEventLoop();
            } catch (const sdbus::Error&) {
                // Its bus went away (the test ended it): nothing more is served.
            }
        });
    }
    ~StandInLogind() {
        connection_->leaveEventLoop();
        serving_.join();
    }

    void tell(const std::string& interface, bool active) {
        std::map<std::string, sdbus::Variant> changed{{"Active", sdbus::Variant(active)}};
        session_->emitSignal("PropertiesChanged")
            .onInterface("org.freedesktop.DBus.Properties")
            .withArguments(interface, changed, std::vector<std::string>{});
    }

    void giveUpName() { connection_->releaseName("org.freedesktop.login1"); }
    void takeName() { connection_->requestName("org.freedesktop.login1"); }

    // The bus name of the connection that asked for its session.
    std::string caller() {
        std::lock_guard lock(mutex_);
        return caller_;
    }
    // From now on the session is named.
    void answer() {
        std::lock_guard lock(mutex_);
        atFirst_ = AtFirst::answers;
    }
    // The lookups of a session by process id so far, and those of them whose answer (a refusal
    // or the session) went out.
    int lookups() {
        std::lock_guard lock(mutex_);
        return lookups_;
    }
    int answered() {
        std::lock_guard lock(mutex_);
        return answered_;
    }
    // Returns once the bus has passed on the answers and signals sent so far.
    void passedOn() {
        std::string id;
        bus_->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::thread serving_;
    std::unique_ptr<sdbus::IObject> manager_;
    std::unique_ptr<sdbus::IObject> session_;
    std::unique_ptr<sdbus::IProxy> bus_;
    std::mutex mutex_;
    std::string caller_;
    AtFirst atFirst_;
    int lookups_ = 0;
    int answered_ = 0;
};

class LogindSessionTest : public testsupport::OnPrivateSystemBus {
  protected:
    // The session is looked up by the process alone, whatever session the test runs in.
    void SetUp() override {
        OnPrivateSystemBus::SetUp();
        if (const char* id = std::getenv("XDG_SESSION_ID")) sessionID_ = id;
        unsetenv("XDG_SESSION_ID");
    }
    void TearDown() override {
        if (sessionID_) setenv("XDG_SESSION_ID", sessionID_->c_str(), 1);
        OnPrivateSystemBus::TearDown();
    }

    // Watching from logind's answer on.
    std::unique_ptr<LogindSession> startWatching() {
        auto session = std::make_unique<LogindSession>(loop_, [this] { ++told_; });
        EXPECT_TRUE(turnUntil([&] { return session->knowsSession(); }));
        EXPECT_TRUE(session->isWatching());
        return session;
    }
    // The signals come over a socket: let the loop read until `count` returns were told (or
    // give up), then a few turns more for any that should not come.
    void readUntil(int count) {
        turnUntil([&] { return told_ >= count; });
        loop_.advanceSeconds(3);
    }
    // logind says the session went away and came back, and again each time the loop has read
    // that, until a return is told (for a few seconds of real time at most): what it said
    // before the program knew the session counts for nothing.
    bool returnUntilTold(StandInLogind& logind) {
        const int before = told_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (told_ == before && std::chrono::steady_clock::now() < deadline) {
            logind.tell("org.freedesktop.login1.Session", false);
            logind.tell("org.freedesktop.login1.Session", true);
            logind.passedOn();
            loop_.advanceSeconds(2);
        }
        return told_ > before;
    }

    int told_ = 0;
    std::optional<std::string> sessionID_;
};

TEST_F(LogindSessionTest, TellsOnceEachTimeTheSessionBecomesActiveAgain) {
    StandInLogind logind(address_);
    auto session = startWatching();

    logind.tell("org.freedesktop.login1.Session", false);
    logind.tell("org.freedesktop.login1.Session", true);
    readUntil(1);
    EXPECT_EQ(told_, 1);

    // Another interface's change and an active session staying active tell nothing.
    logind.tell("org.freedesktop.login1.User", false);
    logind.tell("org.freedesktop.login1.User", true);
    logind.tell("org.freedesktop.login1.Session", true);
    logind.tell("org.freedesktop.login1.Session", false);
    logind.tell("org.freedesktop.login1.Session", true);
    readUntil(2);
    EXPECT_EQ(told_, 2);
}

// Another local program's word that the session went away and came back, even addressed to
// this program alone, tells nothing: only logind's own does.
TEST_F(LogindSessionTest, ASessionChangeFromAnyoneButLogindIsIgnored) {
    StandInLogind logind(address_);
    auto session = startWatching();

    testsupport::ForgedSignals impostor(address_);
    for (bool active : {false, true}) {
        std::map<std::string, sdbus::Variant> changed{{"Active", sdbus::Variant(active)}};
        impostor.send(logind.caller(), standInSessionPath, "org.freedesktop.DBus.Properties",
                      "PropertiesChanged", std::string("org.freedesktop.login1.Session"), changed,
                      std::vector<std::string>{});
    }
    // logind's own return comes after the forged ones: once it is told, they were read. Had
    // the forged pair counted, the session would be active already and this return no news.
    logind.tell("org.freedesktop.login1.Session", false);
    logind.tell("org.freedesktop.login1.Session", true);
    readUntil(1);
    EXPECT_EQ(told_, 1);
}

// A flood of forged session changes asks the bus nothing, and logind's own still count after
// its name changed hands.
TEST_F(LogindSessionTest, AFloodOfForgedChangesAsksTheBusNothing) {
    StandInLogind former(address_);
    auto session = startWatching();

    testsupport::BusMonitor monitor(address_, {former.caller()});
    testsupport::ForgedSignals impostor(address_);
    for (bool active : {false, true}) {
        std::map<std::string, sdbus::Variant> changed{{"Active", sdbus::Variant(active)}};
        impostor.flood(1000, former.caller(), standInSessionPath, "org.freedesktop.DBus.Properties",
                       "PropertiesChanged", std::string("org.freedesktop.login1.Session"), changed,
                       std::vector<std::string>{});
    }
    former.tell("org.freedesktop.login1.Session", false);
    former.tell("org.freedesktop.login1.Session", true);
    readUntil(1);
    EXPECT_EQ(told_, 1);
    EXPECT_EQ(monitor.calls(), std::vector<std::string>{});

    former.giveUpName();
    StandInLogind logind(address_);
    logind.tell("org.freedesktop.login1.Session", false);
    logind.tell("org.freedesktop.login1.Session", true);
    readUntil(2);
    EXPECT_EQ(told_, 2);
}

// logind would not name the session at first (still starting up at login, say): it is asked
// again, without waiting for the answer, soon and then further and further apart, up to a minute,
// and the session is watched from its first answer on. Nothing more is asked after it.
TEST_F(LogindSessionTest, ASessionLookupRefusedAtStartIsAskedAgainUntilLogindAnswers) {
    StandInLogind logind(address_, StandInLogind::AtFirst::refuses);
    LogindSession session(loop_, [this] { ++told_; });
    // The first lookup goes once the bus answered, before the clock runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!session.isAsking() && std::chrono::steady_clock::now() < deadline) {
        loop_.runUntilIdle();
        std::this_thread::yield();
    }
    ASSERT_TRUE(session.isAsking());

    // When each lookup was sent, on the virtual clock, for ten minutes. A turn that sent one
    // waits (a few seconds of real time at most) until logind refused it and the bus passed the
    // refusal on: the clock never runs ahead of the bus.
    std::vector<Duration> asked;
    const auto recorded = [&] { return static_cast<int>(asked.size()); };
    while (loop_.now() < seconds(600)) {
        loop_.advanceSeconds(1);
        if (!session.isAsking() && logind.lookups() == recorded()) continue;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (logind.answered() == recorded() && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        if (logind.answered() == recorded()) continue;
        asked.push_back(loop_.now());
        logind.passedOn();
    }
    // Soon again after the refusal at start, then twice as long each time up to a minute (give
    // or take the turn on which a refusal is read), and still asking at the end: some fifteen
    // lookups in ten minutes, where one at each turn would be six hundred.
    ASSERT_GE(asked.size(), 8u);
    for (std::size_t i = 1; i < asked.size(); ++i) {
        const Duration wait = std::min<Duration>(
            BusNameOwner::firstRetry * (1 << std::min<std::size_t>(i - 1, 6)), BusNameOwner::longestRetry);
        EXPECT_GE(asked[i] - asked[i - 1], wait) << "lookup " << i;
        EXPECT_LE(asked[i] - asked[i - 1], wait + seconds(1)) << "lookup " << i;
    }
    EXPECT_LE(asked.size(), 20u);
    EXPECT_TRUE(session.isWatching());
    EXPECT_EQ(told_, 0);

    // logind's word once it answered is followed, once per return.
    logind.answer();
    ASSERT_TRUE(returnUntilTold(logind));
    EXPECT_TRUE(session.knowsSession());
    logind.tell("org.freedesktop.login1.Session", false);
    logind.tell("org.freedesktop.login1.Session", true);
    readUntil(2);
    EXPECT_EQ(told_, 2);
    const int answered = logind.lookups();
    loop_.advanceSeconds(600);
    EXPECT_EQ(logind.lookups(), answered);
}

// logind takes the question and says nothing (still starting up at login, say): once its time
// is up, the lookup counts as refused and is asked again, on the program's own loop, which reads
// the bus only when data comes. So this runs on the Qt loop, in real time.
TEST_F(LogindSessionTest, ALookupLogindLeavesUnansweredIsAskedAgainOnceItsTimeIsUp) {
    StandInLogind logind(address_, StandInLogind::AtFirst::saysNothing);
    QtMainLoop loop;
    LogindSession session(loop, [this] { ++told_; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (logind.lookups() < 2 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(logind.lookups(), 2);
    EXPECT_TRUE(session.isWatching());
}

// A system bus that says nothing at first (stopped, restarting, hung at login) holds up nobody:
// the session is watched once it answers. A watch that went before the answer has nothing handed
// to it: the connection its answer brings is closed at once, and asks logind for nothing.
TEST_F(LogindSessionTest, ASystemBusThatSaysNothingAtFirstIsFollowedOnceItAnswers) {
    testsupport::HeldBus bus;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1);
    StandInLogind logind(bus.address());
    bus.hold();
    auto gone = std::make_unique<LogindSession>(loop_, [] {});
    LogindSession session(loop_, [this] { ++told_; });
    // Made while the bus still says nothing; the loop runs on meanwhile.
    EXPECT_TRUE(bus.isHeld());
    loop_.advanceSeconds(30);
    EXPECT_TRUE(session.isWatching());
    gone.reset();

    bus.letGo();
    ASSERT_TRUE(returnUntilTold(logind));
    ASSERT_TRUE(turnUntil([&] { return bus.clientsGone() == 1; }));
    EXPECT_EQ(logind.lookups(), 1);
}

// logind would not name the session at first, then goes away while it is asked again (a restart):
// nothing is asked while nobody has its name, however long, and the logind that comes is asked at
// once. The session is watched from its answer on.
TEST_F(LogindSessionTest, LogindLeavingWhileTheLookupIsAskedAgainIsAskedOnceItIsBack) {
    StandInLogind logind(address_, StandInLogind::AtFirst::refuses);
    LogindSession session(loop_, [this] { ++told_; });
    ASSERT_TRUE(turnUntil([&] { return logind.answered() >= 1; }));

    logind.giveUpName();
    ASSERT_TRUE(turnUntil([&] { return !session.isWatching() && !session.isAsking(); }));
    // A bus without logind costs nothing: ten minutes without a call.
    testsupport::BusMonitor monitor(address_, {logind.caller()});
    for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
    EXPECT_EQ(monitor.calls(), std::vector<std::string>{});
    EXPECT_FALSE(session.knowsSession());

    logind.answer();
    logind.takeName();
    ASSERT_TRUE(turnUntil([&] { return session.knowsSession(); }));
    EXPECT_TRUE(session.isWatching());
    ASSERT_TRUE(returnUntilTold(logind));
    EXPECT_EQ(told_, 1);
}

// logind says that this process is in no session, and the environment names none: that answer
// stands, since a process's session does not change. Nothing more is asked, nothing is watched.
TEST_F(LogindSessionTest, LogindsWordThatTheProcessIsInNoSessionEndsTheAsking) {
    StandInLogind logind(address_, StandInLogind::AtFirst::saysNoSession);
    LogindSession session(loop_, [this] { ++told_; });
    ASSERT_TRUE(turnUntil([&] { return !session.isWatching(); }));
    EXPECT_FALSE(session.isAsking());
    for (int second = 0; second < 600; ++second) loop_.advanceSeconds(1);
    logind.passedOn();
    loop_.advanceSeconds(1);
    EXPECT_EQ(logind.lookups(), 1);
    EXPECT_FALSE(session.knowsSession());
}

// The system bus's daemon ends, stopped (its socket removed) or crashed (its socket left behind),
// and starts again, logind with it: the session's returns are told again once the bus is back.
TEST_F(LogindSessionTest, TheSessionIsFollowedAgainOnceASystemBusThatEndedIsBack) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "stopped: its socket removed" : "crashed: its socket left");
        told_ = 0;
        testsupport::HeldBus bus;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.socketAddress().c_str(), 1);
        auto logind = std::make_unique<StandInLogind>(bus.socketAddress());
        auto session = startWatching();
        ASSERT_TRUE(returnUntilTold(*logind));

        bus.end(signal);
        for (int second = 0; second < 120; ++second) loop_.advanceSeconds(1);
        logind.reset();
        bus.start();
        logind = std::make_unique<StandInLogind>(bus.socketAddress());
        ASSERT_TRUE(returnUntilTold(*logind));
        EXPECT_TRUE(session->isWatching());
        // Followed as before: once per return.
        const int returns = told_;
        logind->tell("org.freedesktop.login1.Session", false);
        logind->tell("org.freedesktop.login1.Session", true);
        readUntil(returns + 1);
        EXPECT_EQ(told_, returns + 1);
    }
}

}  // namespace
}  // namespace ordalux
