#include "engine/windows/WindowSnapshotter.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

DisplayInfo displayInfo(std::string uuid, const Rect& frame) {
    DisplayInfo d;
    d.uuid = std::move(uuid);
    d.edidUUID = "E-" + d.uuid;
    d.name = d.uuid;
    d.frame = frame;
    d.visibleFrame = frame;
    return d;
}

class WindowSnapshotterTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};
    Platform platform = world.platform();
    std::vector<DisplayInfo> displays{displayInfo("MAIN", Rect::make(0, 0, 1920, 1080)),
                                      displayInfo("SIDE", Rect::make(1920, 0, 1280, 1024))};

    std::vector<std::string> snapshotTitles() {
        std::vector<std::string> out;
        for (const auto& r : WindowSnapshotter::snapshot(platform, displays)) out.push_back(r.title);
        return out;
    }
};

TEST_F(WindowSnapshotterTest, RecordsVisibleWindowsFrontToBack) {
    world.ownApp("com.quorvane.ordalux", "Ordalux").window("Own", Rect::make(0, 0, 500, 500));
    auto mail = world.app("com.example.mail", "Mail");
    auto notes = world.app("com.example.notes", "Notes").noName();
    mail.window("Inbox", Rect::make(100, 100, 800, 600));
    world.rawWindowListEntry(WindowInfo{{WindowInfoKey::layer, std::int64_t{25}}});  // a menu-bar item
    notes.window("Todo", Rect::make(2000, 50, 400, 300));
    mail.window("Draft", Rect::make(200, 200, 600, 400));
    world.raise(mail.lastWindow());  // Draft to the front

    auto records = WindowSnapshotter::snapshot(platform, displays);

    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].title, "Draft");
    EXPECT_EQ(records[1].title, "Inbox");
    EXPECT_EQ(records[2].title, "Todo");
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].zOrder, static_cast<std::int64_t>(i));
    EXPECT_EQ(records[0].appName, "Mail");
    EXPECT_EQ(records[0].bundleID, "com.example.mail");
    EXPECT_EQ(records[0].displayUUID, "MAIN");
    EXPECT_EQ(records[2].appName, "com.example.notes");  // no name: the bundle identifier
    EXPECT_EQ(records[2].displayUUID, "SIDE");
    EXPECT_FALSE(records[0].unitCell);
    EXPECT_FALSE(records[0].cellDisplayIndex);

    // One window listing per process that shows a window, not one per window.
    std::vector<Pid> listed;
    for (const auto& c : world.calls(SimCallKind::axRead))
        if (c.name == "AXWindows") listed.push_back(c.pid);
    EXPECT_EQ(listed.size(), 2u);
}

// Which windows make it into a snapshot. Each case builds one window of its own.
TEST_F(WindowSnapshotterTest, QualifyingWindows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(SimWorld&)> build;
        bool recorded;
    };
    const Rect r = Rect::make(100, 100, 400, 300);
    const Case cases[] = {
        {"plain", [&](SimWorld& w) { w.app("com.x", "X").window("T", r); }, true},
        {"39 wide", [&](SimWorld& w) { w.app("com.x", "X").window("T", Rect::make(0, 0, 39, 300)); }, false},
        {"40 wide", [&](SimWorld& w) { w.app("com.x", "X").window("T", Rect::make(0, 0, 40, 40)); }, true},
        {"alpha 0", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).alpha(0.0); }, false},
        {"no alpha", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).alpha(std::nullopt); }, true},
        {"layer 3", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).layer(3); }, false},
        {"minimized", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).minimized(); }, false},
        {"full screen", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).fullScreen(); }, false},
        {"other Space", [&](SimWorld& w) { w.app("com.x", "X").window("T", r).onOtherSpace(); }, false},
        {"hidden app", [&](SimWorld& w) { w.app("com.x", "X").hidden().window("T", r); }, false},
        {"accessory app", [&](SimWorld& w) { w.app("com.x", "X").accessory().window("T", r); }, false},
        {"no bundle identifier", [&](SimWorld& w) { w.app("com.x", "X").noBundleID().window("T", r); },
         false},
        {"this program", [&](SimWorld& w) { w.ownApp("com.x", "X").window("T", r); }, false},
        {"AX frame 3 off",
         [&](SimWorld& w) {
             w.app("com.x", "X")
                 .window("T", r)
                 .read("AXPosition", AXCopyResult::ok(AXValue(Point{103, 100})));
         },
         true},
        {"AX frame 3.5 off",
         [&](SimWorld& w) {
             w.app("com.x", "X")
                 .window("T", r)
                 .read("AXPosition", AXCopyResult::ok(AXValue(Point{103.5, 100})));
         },
         false},
        {"AX size 3.5 off",
         [&](SimWorld& w) {
             w.app("com.x", "X").window("T", r).read("AXSize", AXCopyResult::ok(AXValue(Size{400, 303.5})));
         },
         false},
        {"AX position not a number",
         [&](SimWorld& w) {
             w.app("com.x", "X")
                 .window("T", r)
                 .read("AXPosition", AXCopyResult::ok(AXValue(Point{nan, 100})));
         },
         false},
        {"AX frame infinite on both sides",
         [&](SimWorld& w) { w.app("com.x", "X").window("T", Rect::make(inf, 100, 400, 300)); }, false},
        {"AX windows unreadable",
         [&](SimWorld& w) {
             w.app("com.x", "X")
                 .window("T", r)
                 .answer("AXWindows", AXCopyResult::failed(AXError::cannotComplete));
         },
         false},
    };
    for (const Case& c : cases) {
        ManualMainLoop caseLoop;
        SimWorld w{caseLoop};
        c.build(w);
        auto records = WindowSnapshotter::snapshot(w.platform(), displays);
        EXPECT_EQ(records.size(), c.recorded ? 1u : 0u) << c.name;
        for (const auto& rec : records) EXPECT_TRUE(rec.frame.isFinite()) << c.name;
    }
}

TEST_F(WindowSnapshotterTest, RecordKeepsTheAccessibilityFrame) {
    world.app("com.x", "X")
        .window("T", Rect::make(100, 100, 400, 300))
        .read("AXSize", AXCopyResult::ok(AXValue(Size{402, 298})));
    auto records = WindowSnapshotter::snapshot(platform, displays);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].frame, Rect::make(100, 100, 402, 298));
    auto print = WindowSnapshotter::fingerprint(platform);
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print[0].frame, Rect::make(100, 100, 400, 300));
}

TEST_F(WindowSnapshotterTest, WindowsSharingAnEntryKeepAccessibilityOrder) {
    auto app = world.app("com.x", "X");
    app.window("First", Rect::make(10, 10, 500, 500)).window("Second", Rect::make(10, 10, 500, 500));
    world.app("com.y", "Y").window("Other", Rect::make(900, 10, 300, 300));
    world.raise(world.findWindow("Other")->id);
    world.raise(world.findWindow("Second")->id);  // list: Second, Other, First

    // Both join the frontmost entry of their frame, Second's.
    EXPECT_EQ(snapshotTitles(), (std::vector<std::string>{"First", "Second", "Other"}));
}

TEST_F(WindowSnapshotterTest, DisplayAssignmentPrefersLargerOverlapThenEarlierDisplay) {
    auto app = world.app("com.x", "X");
    app.window("Straddle", Rect::make(1720, 0, 400, 300));  // 200 on each display
    app.window("Mostly side", Rect::make(1820, 0, 400, 300));
    app.window("Nowhere", Rect::make(-3000, 0, 400, 300));
    std::map<std::string, std::string> onDisplay;
    for (const auto& r : WindowSnapshotter::snapshot(platform, displays)) onDisplay[r.title] = r.displayUUID;
    EXPECT_EQ(onDisplay["Straddle"], "MAIN");
    EXPECT_EQ(onDisplay["Mostly side"], "SIDE");
    EXPECT_EQ(onDisplay["Nowhere"], "MAIN");

    for (const auto& r : WindowSnapshotter::snapshot(platform, {})) EXPECT_EQ(r.displayUUID, "");
}

TEST_F(WindowSnapshotterTest, UnusableWindowListGivesNothing) {
    world.app("com.x", "X").window("T", Rect::make(0, 0, 400, 300));
    const WindowListAnswer answers[] = {
        WindowListAnswer{},
        WindowListAnswer{std::vector<std::optional<WindowInfo>>{std::nullopt}},
    };
    for (const auto& answer : answers) {
        world.settings.windowListOverride = answer;
        EXPECT_TRUE(WindowSnapshotter::snapshot(platform, displays).empty());
        EXPECT_TRUE(WindowSnapshotter::fingerprint(platform).empty());
        EXPECT_TRUE(WindowSnapshotter::onScreenOwnerPIDs(platform).empty());
    }
}

TEST_F(WindowSnapshotterTest, EntriesNeedOwnerLayerAndBoundsOfTheRightType) {
    auto bounds = WindowInfoRead::boundsDictionary(Rect::make(0, 0, 400, 300));
    auto entry = [&](WindowInfoValue pid, std::optional<WindowInfoValue> layer,
                     std::optional<WindowInfoValue> b) {
        WindowInfo info{{WindowInfoKey::ownerPID, pid}};
        if (layer) info[WindowInfoKey::layer] = *layer;
        if (b) info[WindowInfoKey::bounds] = *b;
        return info;
    };
    world.rawWindowListEntry(entry(std::int64_t{10}, std::int64_t{0}, bounds));   // qualifies
    world.rawWindowListEntry(entry(std::int64_t{11}, std::nullopt, bounds));      // no layer
    world.rawWindowListEntry(entry(std::int64_t{12}, std::string("0"), bounds));  // layer not a number
    world.rawWindowListEntry(entry(std::string("13"), std::int64_t{0}, bounds));  // owner not a number
    world.rawWindowListEntry(
        entry(std::int64_t{14}, std::int64_t{0}, std::string("b")));  // bounds not a dictionary
    world.rawWindowListEntry(entry(std::int64_t{15}, std::int64_t{0}, std::nullopt));  // no bounds
    world.rawWindowListEntry(entry(std::int64_t{16}, 0.0, bounds));                   // layer as a whole real
    world.rawWindowListEntry(entry(std::int64_t{1} << 40, std::int64_t{0}, bounds));  // owner out of range
    world.rawWindowListEntry(entry(std::int64_t{99}, std::int64_t{0}, bounds));       // this program

    auto entries = WindowSnapshotter::cgEntries(platform);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (WindowSnapshotter::CGEntry{10, Rect::make(0, 0, 400, 300), 0}));
    EXPECT_EQ(entries[1].pid, 16);
    EXPECT_EQ(entries[1].order, 6);
    EXPECT_EQ(WindowSnapshotter::onScreenOwnerPIDs(platform), (std::set<Pid>{10, 16}));
}

TEST_F(WindowSnapshotterTest, FingerprintFollowsMovesAndUsesTheOnScreenList) {
    auto app = world.app("com.x", "X");
    SimWindowID id = app.window("T", Rect::make(0, 0, 400, 300)).lastWindow();
    auto before = WindowSnapshotter::fingerprint(platform);
    EXPECT_EQ(before, (Fingerprint{{app.pid(), Rect::make(0, 0, 400, 300)}}));
    EXPECT_EQ(world.calls(SimCallKind::windowList).back().options,
              WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements);

    world.accessibility().setAttributeValue(world.elementOf(id), AXAttribute::position,
                                            AXValue(Point{50, 60}));
    EXPECT_NE(WindowSnapshotter::fingerprint(platform), before);
    world.clearJournal();
    WindowSnapshotter::fingerprint(platform);
    EXPECT_TRUE(world.calls(SimCallKind::axRead).empty());  // the window list alone
}

TEST_F(WindowSnapshotterTest, LiveWindowsByApplicationWithIdsAcrossTheCall) {
    world.ownApp("com.quorvane.ordalux", "Ordalux").window("Settings", Rect::make(0, 0, 500, 400));
    auto mail = world.app("com.example.mail", "Mail");
    mail.window("Inbox", Rect::make(0, 0, 800, 600)).window("Old", Rect::make(0, 0, 800, 600)).minimized();
    world.app("com.example.video", "Video")
        .window("Movie", Rect::make(0, 0, 1920, 1080))
        .fullScreen()
        .onOtherSpace();
    world.app("com.example.menu", "Menu").accessory().window("Popover", Rect::make(0, 0, 300, 300));

    auto all = WindowSnapshotter::liveWindows(platform, std::nullopt, false);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].live.id, static_cast<std::int64_t>(i));
        EXPECT_EQ(all[i].live.title, all[i].window.title);
        EXPECT_EQ(all[i].live.frame, all[i].window.frame);
        titles.push_back(all[i].live.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Settings", "Inbox", "Movie"}));

    auto withMinimized =
        WindowSnapshotter::liveWindows(platform, std::set<std::string>{"com.example.mail"}, true);
    ASSERT_EQ(withMinimized.size(), 2u);
    EXPECT_EQ(withMinimized[1].live, (LiveWindow{1, "com.example.mail", "Old", Rect::make(0, 0, 800, 600)}));

    EXPECT_TRUE(WindowSnapshotter::liveWindows(platform, std::set<std::string>{}, true).empty());
}

// Titles and names that other programs hand over as broken UTF-8 are repaired where they come
// in, so layouts keep only text that can be written.
TEST_F(WindowSnapshotterTest, TextFromOtherProgramsIsRepairedToUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    world.app("com.example.caf\xE9", "Caf\xE9 \xC0\xAF")
        .window("Report \xFF.pdf", Rect::make(0, 0, 800, 600));

    const auto records = WindowSnapshotter::snapshot(platform, displays);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].title, "Report " + fffd + ".pdf");
    EXPECT_EQ(records[0].appName, "Caf" + fffd + " " + fffd + fffd);
    EXPECT_EQ(records[0].bundleID, "com.example.caf" + fffd);

    // The live side is repaired the same way, so the saved record still finds its window.
    const auto live =
        WindowSnapshotter::liveWindows(platform, std::set<std::string>{records[0].bundleID}, false);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].live.title, records[0].title);
    EXPECT_EQ(live[0].window.title, records[0].title);
    EXPECT_EQ(live[0].live.bundleID, records[0].bundleID);
}

TEST_F(WindowSnapshotterTest, BundleIdentifiersMatchByCanonicalEquivalence) {
    world.app("com.example.caf\xC3\xA9", "Cafe").window("W", Rect::make(0, 0, 400, 300));  // composed é
    auto found =
        WindowSnapshotter::liveWindows(platform, std::set<std::string>{"com.example.cafe\xCC\x81"}, false);
    EXPECT_EQ(found.size(), 1u);
}

}  // namespace
}  // namespace ordalux
