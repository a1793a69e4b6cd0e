#include "engine/windows/LaunchPlacement.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/RestoreTestSupport.h"

namespace ordalux {
namespace {

using restoretest::layoutOf;
using restoretest::savedWindow;

constexpr const char* mailID = "com.example.mail";
const Rect savedInbox = Rect::make(40, 60, 900, 700);
const Rect savedDraft = Rect::make(1000, 80, 500, 400);

SimWindow launchWindow(std::string title, const Rect& frame) {
    SimWindow w;
    w.title = std::move(title);
    w.frame = frame;
    return w;
}

// A desk with a learned layout in which Mail has two windows, and launch placement started.
struct Rig {
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<LayoutStore> layouts = LayoutStore::make();
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::string configID = "cfg";
    std::shared_ptr<LaunchPlacement> placement =
        LaunchPlacement::create(world.platform(), layouts, rules, [this] { return configID; });

    Rig() {
        world.display(Rect::make(0, 0, 1920, 1080));
        layouts->saveLearned(
            layoutOf({savedWindow("Mail", mailID, "Inbox", savedInbox),
                      savedWindow("Notes", "com.example.notes", "Ideas", Rect::make(0, 0, 300, 300)),
                      savedWindow("Mail", mailID, "Draft", savedDraft)}));
        // Rules persist in the shared data home: start from none that ignores Mail.
        rules->set(AppRule{mailID, false, false});
        placement->start();
    }

    // Mail as installed: its windows open `windowDelay` seconds after launch.
    void installMail(std::vector<SimWindow> windows, double windowDelay = 0) {
        SimInstalledApp& mail = world.installed(mailID, "Mail", "/Applications/Mail.app");
        mail.windowsAtLaunch = std::move(windows);
        mail.windowsDelay = seconds(windowDelay);
    }

    // Times at which the application's windows were asked for.
    std::vector<double> attemptTimes(Pid pid) const {
        std::vector<double> times;
        for (const SimCall& call : world.calls(SimCallKind::axRead))
            if (call.pid == pid && call.name == AXAttribute::windows) times.push_back(toSeconds(call.time));
        return times;
    }

    std::vector<SimCall> writesTo(Pid pid) const {
        std::vector<SimCall> out;
        for (const SimCall& call : world.calls(SimCallKind::axWrite))
            if (call.pid == pid) out.push_back(call);
        return out;
    }
};

class LaunchPlacementTest : public ::testing::Test {
  protected:
    restoretest::Environment env;
    Rig r;

    void SetUp() override { env.clearLog(); }
};

TEST_F(LaunchPlacementTest, PlacesAWindowThatAppearsThreeSecondsAfterLaunch) {
    r.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400))}, 3.0);
    const Pid pid = r.world.launch(mailID);
    r.loop.advanceSeconds(10);

    const SimWindow* inbox = r.world.findWindow("Inbox");
    ASSERT_NE(inbox, nullptr);
    // Position and size, the size although sizes are off for restores.
    EXPECT_EQ(inbox->frame, savedInbox);
    const auto writes = r.writesTo(pid);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].name, AXAttribute::position);
    EXPECT_EQ(writes[1].name, AXAttribute::size);
    EXPECT_EQ(toSeconds(writes[0].time), 3.0);
    // Attempts every 0.5 s until the window is there; the chain ends with the placement.
    EXPECT_EQ(r.attemptTimes(pid), (std::vector<double>{0, 0.5, 1, 1.5, 2, 2.5, 3}));
    // Two saved records, one window: " windows" also for one.
    EXPECT_EQ(env.logLines(), std::vector<std::string>{"launch placement: moved 1 windows for Mail"});
}

TEST_F(LaunchPlacementTest, GivesUpAfterFortyAttemptsWithoutAWindow) {
    r.installMail({});
    const Pid pid = r.world.launch(mailID);
    r.loop.advanceSeconds(60);

    const auto times = r.attemptTimes(pid);
    ASSERT_EQ(times.size(), 40u);
    EXPECT_EQ(times.back(), 19.5);
    EXPECT_TRUE(r.writesTo(pid).empty());
    EXPECT_TRUE(env.logLines().empty());
}

TEST_F(LaunchPlacementTest, WaitsForAnUnminimizedWindow) {
    SimWindow minimized = launchWindow("Inbox", Rect::make(500, 500, 600, 400));
    minimized.minimized = true;
    r.installMail({minimized});
    const Pid pid = r.world.launch(mailID);
    r.world.afterDelay(seconds(2.2), [](SimWorld& w) { w.findWindow("Inbox")->minimized = false; });
    r.loop.advanceSeconds(10);

    EXPECT_EQ(r.attemptTimes(pid).back(), 2.5);
    EXPECT_EQ(r.world.findWindow("Inbox")->frame, savedInbox);
}

TEST_F(LaunchPlacementTest, LeavesAloneWhatItMayNotTouch) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> setUp;
        bool attempted;  // the application's windows were asked for at all
    };
    const Case cases[] = {
        {"ignored by rule",
         [](Rig& t) {
             t.rules->set(AppRule{mailID, true, false});
         },
         false},
        {"desk without a layout", [](Rig& t) { t.configID = "other desk"; }, false},
        {"a scene applying places it",
         [](Rig& t) { t.placement->isPlacedByScene = [](const std::string& id) { return id == mailID; }; },
         false},
        {"desk stashed", [](Rig& t) { t.placement->isDeskStashed = [] { return true; }; }, false},
        {"another application's scene applying",
         [](Rig& t) {
             t.placement->isPlacedByScene = [](const std::string& id) { return id == "com.example.notes"; };
         },
         true},
    };
    for (const Case& c : cases) {
        Rig t;
        t.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400))});
        c.setUp(t);
        const Pid pid = t.world.launch(mailID);
        t.loop.advanceSeconds(25);
        EXPECT_EQ(!t.attemptTimes(pid).empty(), c.attempted) << c.name;
        EXPECT_EQ(!t.writesTo(pid).empty(), c.attempted) << c.name;
    }

    // An accessory application is never looked at.
    const Pid accessory =
        r.world.app(mailID, "Mail").accessory().window("Inbox", Rect::make(500, 500, 600, 400)).pid();
    r.world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, accessory);
    r.loop.advanceSeconds(25);
    EXPECT_TRUE(r.attemptTimes(accessory).empty());
    EXPECT_TRUE(r.writesTo(accessory).empty());
}

TEST_F(LaunchPlacementTest, StopsWhenASceneTakesTheApplicationOverMidChain) {
    r.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400))}, 3.0);
    bool sceneApplying = false;
    r.placement->isPlacedByScene = [&](const std::string&) { return sceneApplying; };
    const Pid pid = r.world.launch(mailID);
    r.loop.advanceSeconds(1.2);
    sceneApplying = true;  // the scene opened Mail and will place it itself
    r.loop.advanceSeconds(10);

    EXPECT_EQ(r.attemptTimes(pid), (std::vector<double>{0, 0.5, 1}));
    EXPECT_TRUE(r.writesTo(pid).empty());
}

TEST_F(LaunchPlacementTest, CountsOnlyWindowsThatTookTheWrites) {
    SimWindow refusing = launchWindow("Draft", Rect::make(100, 100, 500, 400));
    refusing.writeErrors[std::string(AXAttribute::position)] = AXError::cannotComplete;
    r.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400)), refusing});
    r.world.launch(mailID);
    r.loop.advanceSeconds(1);
    EXPECT_EQ(env.logLines(), std::vector<std::string>{"launch placement: moved 1 windows for Mail"});

    env.clearLog();
    r.installMail({refusing});
    const Pid second = r.world.launch(mailID);
    r.loop.advanceSeconds(25);
    EXPECT_EQ(r.writesTo(second).size(), 2u) << "tried once, not retried";
    EXPECT_TRUE(env.logLines().empty());
}

TEST_F(LaunchPlacementTest, ARelaunchRunsAChainOfItsOwn) {
    r.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400))}, 3.0);
    const Pid first = r.world.launch(mailID);
    r.loop.advanceSeconds(1);
    r.world.quit(first);
    r.loop.advanceSeconds(1);
    const Pid second = r.world.launch(mailID);
    r.loop.advanceSeconds(30);

    // The quit instance's chain runs out quietly; the new one is placed when its window opens.
    EXPECT_EQ(r.attemptTimes(first).size(), 40u);
    EXPECT_EQ(r.attemptTimes(second).back(), 5.0);
    EXPECT_EQ(r.world.findWindow("Inbox")->frame, savedInbox);
    EXPECT_EQ(env.logLines(), std::vector<std::string>{"launch placement: moved 1 windows for Mail"});
}

TEST_F(LaunchPlacementTest, APendingChainEndsWithItsOwner) {
    r.installMail({launchWindow("Inbox", Rect::make(500, 500, 600, 400))}, 3.0);
    r.placement->start();  // a second start registers nothing more
    EXPECT_EQ(r.world.applicationObserverCount(), 1u);
    const Pid pid = r.world.launch(mailID);
    r.loop.advanceSeconds(1.2);
    r.placement.reset();
    r.loop.advanceSeconds(10);
    EXPECT_EQ(r.attemptTimes(pid).size(), 3u);
    EXPECT_TRUE(r.writesTo(pid).empty());
}

}  // namespace
}  // namespace ordalux
