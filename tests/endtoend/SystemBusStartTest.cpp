// The whole program on X11, as main.cpp builds it, serving its actions on the session bus, while
// the system bus says nothing at its start (stopped, restarting or hung at login): it starts and
// serves at once, follows logind's sleeps once that bus answers, and quits at once while it
// does not. A logind that restarts during a sleep lets the program go on as after a wake.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeldBus.h"
#include "PrivateSystemBus.h"
#include "StandInLogindManager.h"
#include "app/controller/AppController.h"
#include "cli/ActionCommand.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "platform/WallClock.h"
#include "platform/linux/LinuxWallClock.h"
#include "platform/x11/XServerSupport.h"
#include "support/ComposeTestSupport.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedVariable.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

class SystemBusStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
        if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
        auto& sessionBus = testsupport::PrivateSessionBus::shared();
        if (!sessionBus.available()) GTEST_SKIP() << "no private session bus: " << sessionBus.problem();
        display_.emplace("DISPLAY", server->display());
        systemBus_ = std::make_unique<testsupport::HeldBus>();
        systemBusAddress_.emplace("DBUS_SYSTEM_BUS_ADDRESS", systemBus_->address());
        logind_ = std::make_unique<testsupport::StandInLogindManager>(systemBus_->address());
    }

    // Builds and launches the whole program, serving its actions.
    std::unique_ptr<Composition> launch() {
        Composition::Options options = composetest::wholeProgram(Backend::x11, nullptr);
        options.servesActions = true;
        std::string error;
        auto program = Composition::make(loop_, options, &error);
        EXPECT_NE(program, nullptr) << error;
        if (program) program->launch();
        return program;
    }

    // The bus is read on the loop's turns (a tenth of a second apart on the virtual clock): turn
    // it until `done` holds, for a few seconds of real time at most.
    bool turnUntil(const std::function<bool()>& done) {
        return testsupport::turnLoopUntil(loop_, done, 0.1, std::chrono::seconds(10));
    }

    testsupport::TestDataHome home_;
    std::optional<testsupport::ScopedVariable> display_;
    std::unique_ptr<testsupport::HeldBus> systemBus_;
    std::optional<testsupport::ScopedVariable> systemBusAddress_;
    std::unique_ptr<testsupport::StandInLogindManager> logind_;
    ManualMainLoop loop_;
};

TEST_F(SystemBusStartTest, TheProgramServesAtOnceAndFollowsLogindsSleepOnceTheBusAnswers) {
    systemBus_->hold();
    auto program = launch();
    ASSERT_NE(program, nullptr);
    loop_.advanceSeconds(3);
    ASSERT_NE(program->delegate().controller(), nullptr);
    // Started while the system bus still says nothing.
    EXPECT_TRUE(systemBus_->isHeld());

    // `ordalux action save Focus`, answered by the running program.
    std::atomic<bool> answered{false};
    std::ostringstream out, err;
    int status = -1;
    std::thread client([&] {
        status = ActionCommand::run({"save", "Focus"}, out, err);
        answered = true;
    });
    const bool inTime = turnUntil([&] { return answered.load(); });
    client.join();
    ASSERT_TRUE(inTime);
    EXPECT_EQ(status, ActionCommand::succeeded) << err.str();
    EXPECT_EQ(out.str(), "Saved Focus\n");
    EXPECT_TRUE(systemBus_->isHeld());

    // Once the bus answers, logind's sleep is followed: the program is told before the delay
    // lock it took closes.
    auto* clock = dynamic_cast<LinuxWallClock*>(&program->wallClock());
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->holdsSleepLock());
    std::vector<WallClockChange> seen;
    clock->addChangeObserver([&](WallClockChange change) { seen.push_back(change); });
    systemBus_->letGo();
    ASSERT_TRUE(turnUntil([&] { return clock->holdsSleepLock(); }));
    logind_->prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return logind_->released(0); }));
    EXPECT_EQ(seen, std::vector<WallClockChange>{WallClockChange::willSleep});
}

// The quit while the system bus says nothing ends at once. The bus's late answer finds nobody:
// the connection it brings is closed, and nothing of the program's is touched.
TEST_F(SystemBusStartTest, TheQuitIsPromptWhileTheBusSaysNothingAndItsLateAnswerFindsNobody) {
    systemBus_->hold();
    auto program = launch();
    ASSERT_NE(program, nullptr);
    loop_.advanceSeconds(3);
    ASSERT_NE(program->delegate().controller(), nullptr);

    program->delegate().willTerminate();
    program.reset();
    EXPECT_TRUE(systemBus_->isHeld());
    EXPECT_EQ(loop_.liveTaskCount(), 0u);

    systemBus_->letGo();
    ASSERT_TRUE(turnUntil([&] { return systemBus_->clientsGone() == 1; }));
    loop_.advanceSeconds(10);
    EXPECT_TRUE(logind_->requests().empty());
}

// logind restarts while a sleep it announced is under way: its new run never tells that sleep's
// wake, so its coming calls the sleep off. Learning, stopped for the sleep, goes on, and the new
// logind's lock is held for the next sleep.
TEST_F(SystemBusStartTest, LearningGoesOnWhenLogindRestartsDuringASleep) {
    auto program = launch();
    ASSERT_NE(program, nullptr);
    auto* clock = dynamic_cast<LinuxWallClock*>(&program->wallClock());
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(turnUntil([&] { return clock->holdsSleepLock(); }));
    const auto controller = program->delegate().controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->isLearnTimerRunning());

    logind_->prepareForSleep(true);
    ASSERT_TRUE(turnUntil([&] { return logind_->released(0); }));
    EXPECT_FALSE(controller->isLearnTimerRunning());

    logind_.reset();
    logind_ = std::make_unique<testsupport::StandInLogindManager>(systemBus_->address());
    ASSERT_TRUE(turnUntil([&] { return clock->holdsSleepLock(); }));
    EXPECT_TRUE(controller->isLearnTimerRunning());
    EXPECT_EQ(logind_->requests().size(), 1u);
}

}  // namespace
}  // namespace ordalux
