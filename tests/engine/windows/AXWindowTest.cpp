#include "engine/windows/AXWindow.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

class AXWindowTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    std::vector<std::string> titles(Pid pid) {
        std::vector<std::string> out;
        for (const auto& w : AXWindow::windows(world, pid)) out.push_back(w.title);
        return out;
    }
};

TEST_F(AXWindowTest, ListsReadableWindowsInApplicationOrder) {
    auto app = world.app("com.example.editor", "Editor");
    app.window("One", Rect::make(10, 20, 300, 200))
        .window("Two", Rect::make(50, 60, 400, 300))
        .minimized()
        .window("Three", Rect::make(0, 0, 500, 500))
        .fullScreen()
        .subrole("AXFloatingWindow")
        .untitledWindow(Rect::make(5, 5, 100, 100));

    auto windows = AXWindow::windows(world, app.pid());

    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0].title, "One");
    EXPECT_EQ(windows[0].frame, Rect::make(10, 20, 300, 200));
    EXPECT_EQ(windows[0].pid, app.pid());
    EXPECT_TRUE(windows[1].isMinimized);
    EXPECT_TRUE(windows[2].isFullScreen);
    EXPECT_EQ(windows[3].title, "");
    EXPECT_EQ(windows[3].element, world.elementOf(app.lastWindow()));
}

// "AXWindows" is another program's answer: anything but a list of elements is no windows.
TEST_F(AXWindowTest, UnusableWindowListsGiveNoWindows) {
    struct Case {
        const char* name;
        AXCopyResult answer;
    };
    AXValue::List mixed{AXValue(AXElement{1}), AXValue("not an element")};
    const Case cases[] = {
        {"error", AXCopyResult::failed(AXError::cannotComplete)},
        {"success without value", AXCopyResult{AXError::success, std::nullopt}},
        {"not a list", AXCopyResult::ok(AXValue("AXWindow"))},
        {"list with a non-element", AXCopyResult::ok(AXValue(mixed))},
        {"empty list", AXCopyResult::ok(AXValue(AXValue::List{}))},
    };
    for (const Case& c : cases) {
        ManualMainLoop caseLoop;
        SimWorld w{caseLoop};
        auto app = w.app("com.example.odd", "Odd")
                       .window("W", Rect::make(0, 0, 100, 100))
                       .answer("AXWindows", c.answer);
        EXPECT_TRUE(AXWindow::windows(w, app.pid()).empty()) << c.name;
    }
}

// Per-window attribute answers: what each does to the listing.
TEST_F(AXWindowTest, AttributeAnswersOfTheWrongShape) {
    struct Case {
        const char* name;
        const char* attribute;
        AXCopyResult answer;
        bool listed;
        std::string title;
        bool minimized;
    };
    const Case cases[] = {
        {"size missing", "AXSize", AXCopyResult::failed(AXError::noValue), false, "", false},
        {"position error", "AXPosition", AXCopyResult::failed(AXError::cannotComplete), false, "", false},
        {"position not a typed value", "AXPosition", AXCopyResult::ok(AXValue("10,20")), false, "", false},
        // A size where a point was asked reads as absent, never as (0, 0).
        {"position of the size kind", "AXPosition", AXCopyResult::ok(AXValue(Size{10, 20})), false, "",
         false},
        {"size of the point kind", "AXSize", AXCopyResult::ok(AXValue(Point{10, 20})), false, "", false},
        {"title not a text", "AXTitle", AXCopyResult::ok(AXValue(std::int64_t{7})), true, "", false},
        {"title success without value", "AXTitle", AXCopyResult{AXError::success, std::nullopt}, true, "",
         false},
        {"minimized not a Boolean", "AXMinimized", AXCopyResult::ok(AXValue(std::int64_t{1})), true, "T",
         false},
        {"minimized true", "AXMinimized", AXCopyResult::ok(AXValue(true)), true, "T", true},
    };
    for (const Case& c : cases) {
        ManualMainLoop caseLoop;
        SimWorld w{caseLoop};
        auto app = w.app("com.example.odd", "Odd")
                       .window("T", Rect::make(0, 0, 100, 100))
                       .read(c.attribute, c.answer);
        auto windows = AXWindow::windows(w, app.pid());
        ASSERT_EQ(windows.size(), c.listed ? 1u : 0u) << c.name;
        auto focused = AXWindow::focusedWindow(w, app.pid());
        EXPECT_EQ(focused.has_value(), c.listed) << c.name;
        if (!c.listed) continue;
        EXPECT_EQ(windows[0].title, c.title) << c.name;
        EXPECT_EQ(windows[0].isMinimized, c.minimized) << c.name;
    }
}

TEST_F(AXWindowTest, FocusedWindowMustBeAnElement) {
    auto app = world.app("com.example.a", "A")
                   .window("Back", Rect::make(0, 0, 100, 100))
                   .window("Front", Rect::make(9, 9, 200, 200))
                   .focused();
    auto focused = AXWindow::focusedWindow(world, app.pid());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->title, "Front");

    world.edit(app.pid()).answer("AXFocusedWindow", AXCopyResult::ok(AXValue("Front")));
    EXPECT_FALSE(AXWindow::focusedWindow(world, app.pid()));
    world.edit(app.pid()).answer("AXFocusedWindow", AXCopyResult::failed(AXError::noValue));
    EXPECT_FALSE(AXWindow::focusedWindow(world, app.pid()));
}

TEST_F(AXWindowTest, AWindowThatVanishesBetweenTwoReadsIsLeftOut) {
    auto app = world.app("com.example.a", "A").latency(0.01);
    SimWindowID first = app.window("First", Rect::make(0, 0, 100, 100)).lastWindow();
    app.window("Second", Rect::make(0, 0, 100, 100));
    // Closes after "AXWindows" was answered, before the first window's position is.
    world.at(seconds(0.015), [first](SimWorld& w) { w.closeWindow(first); });

    EXPECT_EQ(titles(app.pid()), std::vector<std::string>{"Second"});
}

TEST_F(AXWindowTest, ApplyWritesOnlyWhatIsGivenPositionFirst) {
    auto app = world.app("com.example.a", "A");
    SimWindowID id = app.window("W", Rect::make(0, 0, 100, 100)).lastWindow();
    AXWindow window = AXWindow::windows(world, app.pid()).at(0);
    world.clearJournal();

    window.apply(std::nullopt, Size{300, 200});
    EXPECT_TRUE(world.writes(id, "AXPosition").empty());
    ASSERT_EQ(world.writes(id, "AXSize").size(), 1u);

    world.clearJournal();
    window.apply(Point{40, 50}, std::nullopt);
    EXPECT_TRUE(world.writes(id, "AXSize").empty());
    ASSERT_EQ(world.writes(id, "AXPosition").size(), 1u);

    world.clearJournal();
    window.apply(Point{1, 2}, Size{3, 4});
    auto calls = world.calls(SimCallKind::axWrite);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "AXPosition");
    EXPECT_EQ(calls[1].name, "AXSize");

    // The record is a snapshot; the live window moved.
    EXPECT_EQ(window.frame, Rect::make(0, 0, 100, 100));
    EXPECT_EQ(window.currentFrame(), Rect::make(1, 2, 3, 4));
}

TEST_F(AXWindowTest, FullScreenWriteReportsSuccessAndMinimizeIsUnchecked) {
    auto app = world.app("com.example.a", "A");
    SimWindowID id = app.window("W", Rect::make(0, 0, 100, 100)).fullScreen().lastWindow();
    AXWindow window = AXWindow::windows(world, app.pid()).at(0);

    EXPECT_TRUE(window.setFullScreen(false));
    EXPECT_FALSE(world.window(id).fullScreen);
    world.window(id).writeErrors["AXFullScreen"] = AXError::cannotComplete;
    EXPECT_FALSE(window.setFullScreen(true));

    window.setMinimized(true);
    EXPECT_TRUE(world.window(id).minimized);
    world.closeWindow(id);
    window.setMinimized(false);  // ignored, nothing to report
    EXPECT_FALSE(window.setFullScreen(false));
}

TEST_F(AXWindowTest, SampleReadsFrameThenFlags) {
    auto app = world.app("com.example.a", "A");
    SimWindowID id = app.window("W", Rect::make(0, 0, 100, 100)).fullScreen().lastWindow();
    AXWindow window = AXWindow::windows(world, app.pid()).at(0);
    world.clearJournal();

    auto sample = window.sample();
    ASSERT_TRUE(sample);
    EXPECT_EQ(*sample, (WindowSample{true, false, Rect::make(0, 0, 100, 100)}));
    std::vector<std::string> order;
    for (const auto& c : world.calls(SimCallKind::axRead)) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"AXPosition", "AXSize", "AXFullScreen", "AXMinimized"}));

    world.window(id).readOverrides["AXFullScreen"] = AXCopyResult::failed(AXError::noValue);
    EXPECT_EQ(window.sample()->isFullScreen, false);
    world.window(id).readOverrides["AXSize"] = AXCopyResult::ok(AXValue(Point{1, 1}));
    EXPECT_FALSE(window.sample());
    EXPECT_FALSE(window.currentFrame());
}

TEST_F(AXWindowTest, RemoteTokenLayout) {
    auto token = AXWindow::remoteToken(0x01020304, 0x0A0B);
    const std::array<std::uint8_t, 20> expected{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x6F, 0x63,
                                                0x6F, 0x63, 0x0B, 0x0A, 0, 0, 0, 0, 0,    0};
    EXPECT_EQ(token, expected);
}

class OffSpaceTest : public AXWindowTest {
  protected:
    const Rect screen = Rect::make(0, 0, 1440, 900);
    void SetUp() override { world.display(screen); }
    std::size_t tokenCalls() { return world.calls(SimCallKind::axRemoteToken).size(); }
};

TEST_F(OffSpaceTest, CountsFullScreenEntriesOnOtherSpaces) {
    auto video = world.app("com.example.video", "Video");
    video.window("Movie", screen)
        .fullScreenOnOtherSpace(screen)
        .window("Film", screen)
        .fullScreenOnOtherSpace(screen);
    auto notes = world.app("com.example.notes", "Notes");
    notes.window("Shown", screen);                                     // on screen: not a candidate
    notes.window("Small", Rect::make(0, 0, 400, 400)).onOtherSpace();  // not covering the display
    notes.window("Above", screen).onOtherSpace().layer(3);             // not the normal layer
    // An entry without a layer counts as layer 0; without a process or bounds it is skipped.
    auto b = WindowInfoRead::boundsDictionary(screen.offsetBy(0, 40).insetBy(0, 0));
    b["Height"] = 860;
    world.rawWindowListEntry(
        WindowInfo{{WindowInfoKey::ownerPID, std::int64_t{77}}, {WindowInfoKey::bounds, b}}, false);
    world.rawWindowListEntry(WindowInfo{{WindowInfoKey::bounds, b}}, false);
    world.rawWindowListEntry(WindowInfo{{WindowInfoKey::ownerPID, std::int64_t{78}}}, false);

    auto counts = AXWindow::offSpaceFullScreenCandidates(world, world);

    EXPECT_EQ(counts, (std::map<Pid, int>{{video.pid(), 2}, {77, 1}}));
    auto lists = world.calls(SimCallKind::windowList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].options, WindowListOption::excludeDesktopElements);
}

TEST_F(OffSpaceTest, NoDisplaysOrNoUsableListCountsNothing) {
    world.app("com.example.video", "Video").window("Movie", screen).fullScreenOnOtherSpace(screen);
    struct Case {
        const char* name;
        std::function<void(SimSettings&)> setup;
    };
    const Case cases[] = {
        {"display count fails", [](SimSettings& s) { s.displayCountFails = true; }},
        {"display list fails", [](SimSettings& s) { s.displayListFails = true; }},
        {"display list reports none", [](SimSettings& s) { s.displayListLimit = 0; }},
        {"no window list", [](SimSettings& s) { s.windowListOverride = WindowListAnswer{}; }},
        {"item not a dictionary",
         [](SimSettings& s) {
             s.windowListOverride = WindowListAnswer{std::vector<std::optional<WindowInfo>>{std::nullopt}};
         }},
    };
    EXPECT_FALSE(AXWindow::offSpaceFullScreenCandidates(world, world).empty());
    for (const Case& c : cases) {
        SimSettings saved = world.settings;
        c.setup(world.settings);
        EXPECT_TRUE(AXWindow::offSpaceFullScreenCandidates(world, world).empty()) << c.name;
        world.settings = saved;
    }
}

TEST_F(OffSpaceTest, FindsFullScreenStandardWindowsNotAlreadySeen) {
    auto app = world.app("com.example.video", "Video");
    app.window("Listed", screen).fullScreen().remoteID(2);
    app.window("Palette", screen).fullScreenOnOtherSpace(screen).subrole("AXFloatingWindow").remoteID(3);
    app.window("Plain", Rect::make(0, 0, 500, 400)).onOtherSpace().notListedByAX().remoteID(4);
    app.window("Movie", screen).fullScreenOnOtherSpace(screen).remoteID(7);
    app.window("Film", screen).fullScreenOnOtherSpace(screen).remoteID(9);
    auto seen = AXWindow::windows(world, app.pid());
    ASSERT_EQ(seen.size(), 1u);

    auto found = AXWindow::offSpaceFullScreenWindows(world, app.pid(), 5, seen);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].title, "Movie");
    EXPECT_EQ(found[1].title, "Film");
    EXPECT_TRUE(found[0].isFullScreen);
    EXPECT_EQ(tokenCalls(), 1000u);

    world.clearJournal();
    found = AXWindow::offSpaceFullScreenWindows(world, app.pid(), 1, seen);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "Movie");
    EXPECT_EQ(tokenCalls(), 8u);  // IDs 0 to 7
}

TEST_F(OffSpaceTest, CannotCompleteEndsTheScan) {
    auto app = world.app("com.example.video", "Video");
    app.window("Movie", screen).fullScreenOnOtherSpace(screen).remoteID(3);
    app.window("Busy", screen)
        .fullScreenOnOtherSpace(screen)
        .remoteID(5)
        .read("AXSubrole", AXCopyResult::failed(AXError::cannotComplete));
    app.window("Later", screen).fullScreenOnOtherSpace(screen).remoteID(8);
    app.window("Odd", screen)
        .fullScreenOnOtherSpace(screen)
        .remoteID(1)
        .read("AXSubrole", AXCopyResult::failed(AXError::failure));

    auto found = AXWindow::offSpaceFullScreenWindows(world, app.pid(), 3, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "Movie");
    EXPECT_EQ(tokenCalls(), 6u);
}

TEST_F(OffSpaceTest, NothingExpectedOrNoLookupMakesNoElement) {
    auto app = world.app("com.example.video", "Video");
    app.window("Movie", screen).fullScreenOnOtherSpace(screen).remoteID(0);

    EXPECT_TRUE(AXWindow::offSpaceFullScreenWindows(world, app.pid(), 0, {}).empty());
    EXPECT_EQ(tokenCalls(), 0u);
    world.settings.remoteTokenAvailable = false;
    EXPECT_TRUE(AXWindow::offSpaceFullScreenWindows(world, app.pid(), 1, {}).empty());
    EXPECT_EQ(tokenCalls(), 0u);
}

}  // namespace
}  // namespace ordalux
