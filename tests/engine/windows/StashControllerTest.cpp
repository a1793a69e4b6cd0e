#include "engine/windows/StashController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/windows/DisplayWatcher.h"
#include "support/RestoreTestSupport.h"

namespace ordalux {
namespace {

class StashControllerTest : public ::testing::Test {
  protected:
    restoretest::Environment env;
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::shared_ptr<UsageStore> usage = UsageStore::make();
    std::shared_ptr<RestoreEngine> engine = RestoreEngine::create(world.platform(), rules);
    std::shared_ptr<StashController> stash = StashController::create(world.platform(), engine, usage);
    std::vector<DisplayInfo> displays;

    Pid mail = 0, notes = 0, helper = 0, agent = 0, music = 0, tool = 0;
    SimWindowID inbox = 0;

    void SetUp() override {
        world.display(Rect::make(0, 0, 1920, 1080));
        displays = DisplayWatcher::currentDisplays(world);
        world.ownApp("com.quorvane.ordalux.direct", "Ordalux").window("Panel", Rect::make(800, 30, 300, 400));
        auto m = world.app("com.example.mail", "Mail").window("Inbox", Rect::make(100, 100, 800, 600));
        mail = m.pid();
        inbox = m.lastWindow();
        notes = world.app("com.example.notes", "Notes").window("Ideas", Rect::make(300, 300, 500, 500)).pid();
        helper = world.app("com.example.helper", "Helper")
                     .accessory()
                     .window("Palette", Rect::make(0, 40, 200, 200))
                     .pid();
        agent = world.app("com.example.agent", "Agent").accessory().pid();
        music = world.app("com.example.music", "Music")
                    .hidden()
                    .window("Library", Rect::make(0, 40, 600, 400))
                    .pid();
        tool = world.app("tool", "Tool").noBundleID().window("Console", Rect::make(50, 600, 400, 300)).pid();
        env.clearLog();
    }

    void toggle(bool alsoRestoreSize = false) { stash->toggle(displays, "cfg", alsoRestoreSize); }

    bool hidden(Pid pid) { return world.application(pid).hidden; }
    std::vector<Pid> callsOf(SimCallKind kind) const {
        std::vector<Pid> pids;
        for (const SimCall& call : world.calls(kind)) pids.push_back(call.pid);
        return pids;
    }
};

TEST_F(StashControllerTest, StashesAndBringsTheDeskBack) {
    toggle();
    EXPECT_TRUE(stash->isStashed());
    EXPECT_TRUE(stash->isSettling());
    // Regular applications, and the accessory one that shows a window; not the user-hidden
    // one, not the accessory one without a window, never this program.
    EXPECT_EQ(callsOf(SimCallKind::hide), (std::vector<Pid>{mail, notes, helper, tool}));
    EXPECT_EQ(usage->data().stashUses, 1);
    // The application without a bundle identifier is hidden but not counted.
    EXPECT_EQ(env.logLines(), std::vector<std::string>{"stash: hid 3 apps"});

    loop.advanceSeconds(0.5);
    EXPECT_FALSE(stash->isSettling());
    EXPECT_TRUE(stash->isStashed());
    EXPECT_EQ(env.logLines().size(), 1u) << "nothing is still visible";

    world.window(inbox).frame = Rect::make(900, 400, 700, 500);
    world.window(inbox).minimized = true;
    loop.advanceSeconds(5);
    toggle();
    // Unhidden at once, the bundle-less one by its process; the user-hidden one stays hidden.
    EXPECT_EQ(callsOf(SimCallKind::unhide), (std::vector<Pid>{mail, notes, helper, tool}));
    EXPECT_FALSE(hidden(mail) || hidden(notes) || hidden(helper) || hidden(tool));
    EXPECT_TRUE(hidden(music));
    EXPECT_FALSE(stash->isStashed());
    EXPECT_TRUE(stash->isSettling());
    EXPECT_EQ(env.logLines().back(), "stash: brought desk back");
    EXPECT_TRUE(world.writes(inbox, AXAttribute::position).empty());

    loop.advanceSeconds(0.4);
    EXPECT_FALSE(stash->isSettling());
    // Put back without reviving: the minimized window stays minimized and where it is.
    EXPECT_TRUE(world.window(inbox).minimized);
    EXPECT_TRUE(world.calls(SimCallKind::openApplication).empty());

    // The restore replaced the engine's undo snapshot; the stash layout kept its desk and name.
    ASSERT_TRUE(engine->lastUndo());
    EXPECT_EQ(engine->lastUndo()->configID, "cfg");
    EXPECT_EQ(engine->lastUndo()->name, "Stash");
}

TEST_F(StashControllerTest, PutsMovedWindowsBackAfterTheBringBack) {
    toggle();
    loop.advanceSeconds(1);
    world.window(inbox).frame = Rect::make(900, 400, 800, 600);
    toggle();
    loop.advanceSeconds(0.39);
    EXPECT_EQ(world.window(inbox).frame, Rect::make(900, 400, 800, 600));
    loop.advanceSeconds(0.01);
    EXPECT_EQ(world.window(inbox).frame, Rect::make(100, 100, 800, 600));
}

TEST_F(StashControllerTest, NamesApplicationsThatRefusedToHide) {
    world.application(notes).refusesHide = true;
    toggle();
    loop.advanceSeconds(0.5);
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"stash: hid 3 apps", "stash: still visible after sweep: Notes"}));
}

TEST_F(StashControllerTest, OnlyThisProgramOnScreen) {
    for (Pid pid : {mail, notes, helper, agent, music, tool}) world.quit(pid);
    toggle();
    loop.advanceSeconds(1);
    EXPECT_TRUE(stash->isStashed());
    EXPECT_FALSE(stash->isSettling());
    EXPECT_EQ(usage->data().stashUses, 1);
    EXPECT_EQ(env.logLines(), std::vector<std::string>{"stash: hid 0 apps"});
}

TEST_F(StashControllerTest, BroughtBackInsideHalfASecond) {
    toggle();
    loop.advanceSeconds(0.2);
    toggle();
    // The stash's own step falls due while the bring-back still works: it leaves the flag
    // alone and does not report the windows that the bring-back showed again.
    loop.advanceSeconds(0.35);
    EXPECT_TRUE(stash->isSettling());
    loop.advanceSeconds(0.05);
    EXPECT_FALSE(stash->isSettling());
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{"stash: hid 3 apps", "stash: brought desk back",
                                        "restore report: 2/2 restored, 0 failed, 0 skipped, 0.00s"}));
}

TEST_F(StashControllerTest, StashedAgainBeforeTheWindowsWereBack) {
    toggle();
    loop.advanceSeconds(1);
    toggle();
    loop.advanceSeconds(0.1);
    world.window(inbox).frame = Rect::make(900, 400, 800, 600);
    toggle();
    EXPECT_TRUE(stash->isStashed());

    // The first bring-back's restore would fall due now: the desk belongs to the new stash.
    loop.advanceSeconds(0.35);
    EXPECT_TRUE(world.writes(inbox, AXAttribute::position).empty());
    EXPECT_FALSE(engine->lastUndo().has_value());
    EXPECT_TRUE(stash->isSettling());
    loop.advanceSeconds(0.15);
    EXPECT_FALSE(stash->isSettling());
    EXPECT_TRUE(hidden(mail));

    // Bringing this stash back restores what it recorded.
    toggle();
    loop.advanceSeconds(0.4);
    EXPECT_EQ(world.window(inbox).frame, Rect::make(900, 400, 800, 600));
    EXPECT_FALSE(stash->isSettling());
}

TEST_F(StashControllerTest, DelayedStepsOutliveTheController) {
    toggle();
    loop.advanceSeconds(1);
    world.window(inbox).frame = Rect::make(900, 400, 800, 600);
    toggle();
    stash.reset();
    loop.advanceSeconds(0.4);
    // The restore still runs; only the flag has no one left to clear.
    EXPECT_EQ(world.window(inbox).frame, Rect::make(100, 100, 800, 600));

    stash = StashController::create(world.platform(), engine, usage);
    world.application(notes).refusesHide = true;
    toggle();
    stash.reset();
    loop.advanceSeconds(0.5);
    EXPECT_EQ(env.logLines().back(), "stash: still visible after sweep: Notes");
}

}  // namespace
}  // namespace ordalux
