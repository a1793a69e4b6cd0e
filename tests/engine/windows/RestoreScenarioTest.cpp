// The road of a display change, end to end: a learned layout, a display unplugged and
// plugged back, the settle delay, the restore, its report, its log lines and the line
// the user reads.

#include <gtest/gtest.h>

#include "core/store/LayoutStore.h"
#include "core/windows/OutcomeLines.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/WindowSnapshotter.h"
#include "support/RestoreTestSupport.h"

namespace ordalux {
namespace {

class RestoreScenarioTest : public ::testing::Test {
  protected:
    restoretest::Environment env;
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<AppRuleStore> rules = AppRuleStore::make();
    std::shared_ptr<LayoutStore> layouts = LayoutStore::make();
    std::shared_ptr<RestoreEngine> engine = RestoreEngine::create(world.platform(), rules);
    std::shared_ptr<DisplayWatcher> watcher = DisplayWatcher::create(loop, world);

    DisplayID builtin = 0;
    SimDisplay external;

    // What the owner does with a settled desk: restore the learned layout when there is one.
    struct Settled {
        Duration at;
        std::string configID;
        std::optional<RestoreReport> report;
        std::string line;
    };
    std::vector<Settled> settled;

    void SetUp() override {
        builtin =
            world.display(Rect::make(0, 0, 1512, 982)).name("Built-in").builtin().edid(0x610, 0xA045, 1).id();
        auto ext = world.display(Rect::make(1512, 0, 2560, 1440)).name("Studio").edid(0x10AC, 0x12345, 77);
        external = ext.model();

        world.app("com.example.mail", "Mail")
            .window("Inbox", Rect::make(1600, 50, 1200, 900))
            .window("Draft", Rect::make(2900, 100, 600, 700));
        world.app("com.example.editor", "Editor")
            .window("notes.txt", Rect::make(40, 60, 900, 700))
            .window("main.cpp", Rect::make(1700, 300, 1400, 1000));
        world.app("com.example.music", "Music").window("Library", Rect::make(3000, 900, 900, 500));
        world.app("com.example.calendar", "Calendar").window("Week", Rect::make(200, 200, 1000, 700));

        watcher->onDeskSettled = [this](const std::string& configID, const std::vector<DisplayInfo>&) {
            Settled s{loop.now(), configID, std::nullopt, ""};
            if (auto layout = layouts->layout(configID)) {
                s.report = engine->apply(*layout, false, false, true);
                s.line = restoreLine(*s.report, std::nullopt, true);
            }
            settled.push_back(std::move(s));
        };
        watcher->start();
    }

    // The learn step, as the owner takes it on its timer.
    void learn() {
        Layout layout;
        layout.configID = watcher->configID();
        layout.name = layouts->deskName(layout.configID);
        layout.layoutName = "Default";
        layout.savedAt = loop.wallNow();
        layout.displays = watcher->displays();
        layout.windows = WindowSnapshotter::snapshot(world.platform(), watcher->displays());
        layouts->saveLearned(layout);
    }

    Rect frameOf(const char* title) { return world.findWindow(title)->frame; }
};

TEST_F(RestoreScenarioTest, UnplugAndPlugBackPutsTheWindowsBack) {
    ASSERT_EQ(watcher->displays().size(), 2u);
    const std::string twoDisplays = watcher->configID();
    learn();
    const Layout learned = *layouts->layout(twoDisplays);
    ASSERT_EQ(learned.windows.size(), 6u);
    EXPECT_EQ(learned.windows[0].displayUUID, watcher->displays()[1].uuid);  // Inbox, on the external display

    // The user unplugs the external display; the system gathers its windows on the built-in one.
    loop.advance(seconds(10));
    world.unplugDisplay(external.id);
    for (const char* title : {"Inbox", "Draft", "main.cpp", "Library"}) {
        SimWindow& w = *world.findWindow(title);
        w.frame = Rect::make(100, 100, std::min(w.frame.width(), 1400.0), std::min(w.frame.height(), 880.0));
    }
    loop.advance(seconds(1.4));
    EXPECT_TRUE(settled.empty()) << "still settling";
    loop.advance(seconds(0.2));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_NE(settled[0].configID, twoDisplays);
    EXPECT_FALSE(settled[0].report.has_value()) << "a desk without a layout is left alone";

    // Meanwhile Calendar quits and the user tells the program to leave Music alone.
    world.quit(world.findApplication(std::string_view("com.example.calendar"))->pid);
    rules->set(AppRule{"com.example.music", true, false});

    // Plugged back in: a burst of callbacks, one settle 1.5 s after the last one.
    loop.advance(seconds(30));
    const Duration plugged = loop.now();
    world.plugDisplay(external);
    loop.advance(seconds(0.5));
    world.fireDisplayReconfiguration(external.id, DisplayChangeFlag::setMode);
    loop.advance(seconds(1.49));
    EXPECT_EQ(settled.size(), 1u);
    loop.advance(seconds(0.01));
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[1].at, plugged + seconds(2.0));
    EXPECT_EQ(settled[1].configID, twoDisplays);

    ASSERT_TRUE(settled[1].report.has_value());
    const RestoreReport& report = *settled[1].report;
    EXPECT_EQ(report.restored, 4);
    EXPECT_EQ(report.alreadyInPlace, 1);  // notes.txt never left the built-in display
    EXPECT_EQ(report.skipped, 2);
    EXPECT_EQ(report.failed, 0);
    EXPECT_EQ(report.unresolved.size(), 1u);  // Calendar's window waits for Calendar
    EXPECT_EQ(settled[1].line, "Put back 4 windows");
    EXPECT_EQ(restoreLine(report, static_cast<std::int64_t>(learned.windows.size()), true),
              "Put back 4 of 6 windows");

    EXPECT_EQ(frameOf("Inbox"), Rect::make(1600, 50, 1200, 880));
    EXPECT_EQ(frameOf("Draft").origin, (Point{2900, 100}));
    EXPECT_EQ(frameOf("main.cpp").origin, (Point{1700, 300}));
    EXPECT_EQ(frameOf("Library").origin, (Point{100, 100})) << "ignored by rule";

    const std::vector<std::string> lines = env.logLines();
    const std::vector<std::string> expected{
        "learned layout: 6 windows for Desk setup [Default]",
        "display settled: 1 displays, config " + settled[0].configID.substr(0, 8),
        "display settled: 2 displays, config " + twoDisplays.substr(0, 8),
        "restore report: 4/6 restored, 0 failed, 2 skipped, 0.33s",
    };
    ASSERT_GE(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
    const std::vector<std::string> noteLines(lines.begin() + 4, lines.end());
    EXPECT_EQ(noteLines.size(), 2u);
    EXPECT_NE(std::find(noteLines.begin(), noteLines.end(), "  skipped: Music, ignored by rule"),
              noteLines.end());
    EXPECT_NE(std::find(noteLines.begin(), noteLines.end(), "  skipped: Calendar, app not running"),
              noteLines.end());

    // Undo puts the gathered arrangement back, and a second undo swaps again.
    ASSERT_TRUE(engine->lastUndo().has_value());
    EXPECT_EQ(engine->lastUndo()->layoutName, "Undo");
    engine->apply(*engine->lastUndo(), false, false, true);
    EXPECT_EQ(frameOf("Inbox").origin, (Point{100, 100}));
    engine->apply(*engine->lastUndo(), false, false, true);
    EXPECT_EQ(frameOf("Inbox").origin, (Point{1600, 50}));
}

TEST_F(RestoreScenarioTest, BurstDuringAGlideSettlesAfterIt) {
    learn();
    // A second burst arrives while the first restore is gliding: the blocked thread does not
    // dispatch it, and its settle comes 1.5 s after it, in order.
    loop.advance(seconds(5));
    for (const char* title : {"Inbox", "Draft"}) world.findWindow(title)->frame.origin = Point{100, 100};
    world.fireDisplayReconfiguration(external.id, DisplayChangeFlag::setMode);
    world.afterDelay(seconds(1.6), [this](SimWorld& w) { w.fireDisplayReconfiguration(external.id, 0); });
    loop.advance(seconds(1.5));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].report.has_value());
    EXPECT_FALSE(engine->isRestoring());
    loop.advance(seconds(5));
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[1].at, settled[0].at + seconds(1.0 / 60) * 20 + seconds(1.5));
    EXPECT_EQ(settled[1].report->alreadyInPlace, settled[1].report->restored);
    EXPECT_EQ(settled[1].line, "Windows already in place");
}

}  // namespace
}  // namespace ordalux
