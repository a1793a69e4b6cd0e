// The login-session watch against a stand-in for logind on a private bus of the test's own,
// given to this process as its system bus: the session is found by the process id, and the
// owner hears of the session becoming active again, once per return.

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BusMonitor.h"
#include "ForgedSignals.h"
#include "PrivateSystemBus.h"
#include "core/async/ManualMainLoop.h"
#include "platform/linux/LogindSession.h"

namespace ordalux {
namespace {

constexpr const char* standInSessionPath = "/org/freedesktop/login1/session/c7";

// logind's manager and one session, served from the bus library's own thread.
class StandInLogind {
  public:
    explicit StandInLogind(const std::string& address)
        : connection_(sdbus::createSessionBusConnectionWithAddress(address)) {
        connection_->requestName("org.freedesktop.login1");
        manager_ = sdbus::createObject(*connection_, "/org/freedesktop/login1");
        manager_->registerMethod("GetSessionByPID")
            .onInterface("org.freedesktop.login1.Manager")
            .implementedAs([this](std::uint32_t) {
                std::lock_guard lock(mutex_);
                caller_ = manager_->getCurrentlyProcessedMessage()->getSender();
                return sdbus::ObjectPath(standInSessionPath);
            });
        manager_->finishRegistration();
        session_ = sdbus::createObject(*connection_, standInSessionPath);
        connection_->enterEventLoopAsync();
    }
    ~StandInLogind() { connection_->leaveEventLoop(); }

    void tell(const std::string& interface, bool active) {
        std::map<std::string, sdbus::Variant> changed{{"Active", sdbus::Variant(active)}};
        session_->emitSignal("PropertiesChanged")
            .onInterface("org.freedesktop.DBus.Properties")
            .withArguments(interface, changed, std::vector<std::string>{});
    }

    void giveUpName() { connection_->releaseName("org.freedesktop.login1"); }

    // The bus name of the connection that asked for its session.
    std::string caller() {
        std::lock_guard lock(mutex_);
        return caller_;
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> manager_;
    std::unique_ptr<sdbus::IObject> session_;
    std::mutex mutex_;
    std::string caller_;
};

class LogindSessionTest : public testsupport::OnPrivateSystemBus {
  protected:
    std::unique_ptr<LogindSession> startWatching() {
        auto session = std::make_unique<LogindSession>(loop_, [this] { ++told_; });
        EXPECT_TRUE(session->isWatching());
        return session;
    }
    // The signals come over a socket: let the loop read until `count` returns were told (or
    // give up), then a few turns more for any that should not come.
    void readUntil(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (told_ < count && std::chrono::steady_clock::now() < deadline) loop_.advanceSeconds(1);
        loop_.advanceSeconds(3);
    }

    ManualMainLoop loop_;
    int told_ = 0;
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

}  // namespace
}  // namespace ordalux
