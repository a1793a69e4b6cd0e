#include "engine/windows/CoexistenceMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/windows/CoexistenceGate.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

constexpr const char* fixedID = CoexistenceMonitor::otherBundleID;
constexpr const char* directID = "com.quorvane.ordalux.direct";

TEST(CoexistenceGate, WhoPauses) {
    const Date own = ManualMainLoop::defaultWallStart();
    const auto secs = [](int s) { return std::chrono::seconds(s); };
    struct Case {
        const char* name;
        std::optional<Date> other;
        const char* otherID;
        const char* ownID;
        bool pause;
    };
    const Case cases[] = {
        {"other launched 10 s before", own - secs(10), fixedID, directID, true},
        {"other launched 10 s after", own + secs(10), fixedID, directID, false},
        {"same instant, other sorts before", own, fixedID, directID, true},
        {"same instant, other sorts after", own, directID, fixedID, false},
        {"same instant, same identifier", own, fixedID, fixedID, false},
        {"other's launch date unknown", std::nullopt, fixedID, directID, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoexistenceGate::shouldPause(c.other, own, c.otherID, c.ownID), c.pause) << c.name;
}

// The world as one copy sees it: its own process and the other copy.
class CoexistenceMonitorTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};
    std::vector<bool> answers;

    std::shared_ptr<CoexistenceMonitor> startMonitor(std::vector<std::string> otherBuildIDs = {fixedID}) {
        auto monitor =
            CoexistenceMonitor::create(loop, world, std::nullopt, std::nullopt, std::move(otherBuildIDs));
        monitor->onOtherInstanceChange = [this](bool pause) { answers.push_back(pause); };
        monitor->start();
        return monitor;
    }
};

// Both copies of every pairing, started one after the other or at the same instant: exactly
// the one that should yield pauses, whichever build it is.
TEST_F(CoexistenceMonitorTest, ExactlyOneOfTwoCopiesPauses) {
    struct Copy {
        const char* bundleID;
        int launchedAt;  // seconds
    };
    struct Case {
        const char* name;
        Copy first;
        Copy second;
        bool firstPauses;
        bool secondPauses;
    };
    const Case cases[] = {
        {"direct build, then the fixed one", {directID, 0}, {fixedID, 5}, false, true},
        {"fixed build, then the direct one", {fixedID, 0}, {directID, 5}, false, true},
        {"two copies of the fixed build", {fixedID, 0}, {fixedID, 5}, false, true},
        {"two copies of the direct build", {directID, 0}, {directID, 5}, false, true},
        {"both builds at the same instant", {directID, 0}, {fixedID, 0}, true, false},
    };
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            const Copy& self = side == 0 ? c.first : c.second;
            const Copy& other = side == 0 ? c.second : c.first;
            ManualMainLoop sideLoop;
            SimWorld sideWorld{sideLoop};
            const Date start = sideLoop.wallNow();
            // This process is listed first: it must not count as its own other copy.
            sideWorld.ownApp(self.bundleID, "Ordalux")
                .launchedAt(start + std::chrono::seconds(self.launchedAt));
            sideWorld.app(other.bundleID, "Ordalux")
                .launchedAt(start + std::chrono::seconds(other.launchedAt));
            // The fixed build knows the other channel's identifier.
            std::vector<std::string> otherBuilds = {fixedID, directID};
            std::vector<bool> seen;
            auto monitor =
                CoexistenceMonitor::create(sideLoop, sideWorld, std::nullopt, std::nullopt, otherBuilds);
            monitor->onOtherInstanceChange = [&](bool pause) { seen.push_back(pause); };
            monitor->start();
            const bool expected = side == 0 ? c.firstPauses : c.secondPauses;
            EXPECT_EQ(seen, std::vector<bool>{expected}) << c.name << (side == 0 ? ": first" : ": second");
        }
    }
}

TEST_F(CoexistenceMonitorTest, PausesUntilTheEarlierCopyQuits) {
    world.ownApp(directID, "Ordalux");
    const Pid other =
        world.app(fixedID, "Ordalux").launchedAt(loop.wallNow() - std::chrono::seconds(10)).pid();
    auto monitor = startMonitor();
    EXPECT_EQ(answers, std::vector<bool>{true});

    world.quit(other);
    EXPECT_EQ(answers.size(), 1u) << "the quit is handled on the main loop";
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(CoexistenceMonitorTest, LaterLaunchesOfTheOtherCopyKeepThisOneRunning) {
    world.ownApp(directID, "Ordalux");
    world.installed(fixedID, "Ordalux", "/Applications/Ordalux.app");
    auto monitor = startMonitor();

    loop.advanceSeconds(10);
    const Pid first = world.launch(fixedID);
    loop.runUntilIdle();
    world.quit(first);
    world.launch(fixedID);
    loop.runUntilIdle();

    // Every launch and quit is reported, whether or not the answer changed.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
}

TEST_F(CoexistenceMonitorTest, TheFixedBuildSeesAnEarlierCopyOfItself) {
    // The own process comes first in the list and carries the very identifier watched for.
    world.ownApp(fixedID, "Ordalux");
    world.app(fixedID, "Ordalux").launchedAt(loop.wallNow() - std::chrono::seconds(3));
    auto monitor = startMonitor();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(CoexistenceMonitorTest, IgnoresOtherApplicationsAndAnswersWithoutALaunchDate) {
    world.ownApp(directID, "Ordalux");
    const Pid other = world.app(fixedID, "Ordalux").pid();
    world.application(other).launchDate.reset();
    world.installed("com.example.mail", "Mail", "/Applications/Mail.app");
    auto monitor = startMonitor();
    EXPECT_EQ(answers, std::vector<bool>{false});

    world.launch("com.example.mail");
    world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(answers.size(), 1u);

    world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, other);
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(CoexistenceMonitorTest, StartsOnceAndOutlivesNoOne) {
    world.ownApp(directID, "Ordalux").launchedAt(loop.wallNow());
    world.installed(fixedID, "Ordalux", "/Applications/Ordalux.app");
    auto monitor = startMonitor();
    monitor->start();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(world.applicationObserverCount(), 2u);
    EXPECT_EQ(monitor->ownBundleID(), directID);
    EXPECT_EQ(monitor->ownLaunchDate(), loop.wallNow());

    // Launched at the same instant by the other channel: it sorts before this copy.
    world.launch(fixedID);
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    monitor.reset();
    world.launch(fixedID);
    loop.runUntilIdle();
    EXPECT_EQ(answers.size(), 2u);
}

}  // namespace
}  // namespace ordalux
