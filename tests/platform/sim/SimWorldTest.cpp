#include "platform/sim/SimWorld.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"

namespace ordalux {
namespace {

class SimWorldTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    std::optional<Rect> listedBounds(SimWindowID id, std::uint32_t options = 0) {
        auto list = world.windowList().copyWindowInfo(options).dictionaries();
        for (const auto& info : *list) {
            if (WindowInfoRead::integer(info, WindowInfoKey::number) == static_cast<std::int64_t>(id))
                return WindowInfoRead::rect(info, WindowInfoKey::bounds);
        }
        return std::nullopt;
    }
};

TEST_F(SimWorldTest, MoveThroughAccessibilityShowsInWindowList) {
    SimWindowID id =
        world.app("com.example.notes", "Notes").window("Todo", Rect::make(10, 20, 400, 300)).lastWindow();
    AXElement element = world.elementOf(id);

    EXPECT_EQ(
        world.accessibility().setAttributeValue(element, AXAttribute::position, AXValue(Point{100, 200})),
        AXError::success);
    EXPECT_EQ(world.accessibility().setAttributeValue(element, AXAttribute::size, AXValue(Size{640, 480})),
              AXError::success);

    EXPECT_EQ(listedBounds(id), Rect::make(100, 200, 640, 480));
    EXPECT_EQ(world.accessibility().copyAttributeValue(element, AXAttribute::position),
              AXCopyResult::ok(AXValue(Point{100, 200})));
    ASSERT_EQ(world.writes(id, "AXPosition").size(), 1u);
    EXPECT_EQ(world.writes(id, "AXSize")[0].value, AXValue(Size{640, 480}));
}

TEST_F(SimWorldTest, WrongValueKindIsRefusedAndRefusingWindowsStay) {
    auto app = world.app("com.example.fixed", "Fixed");
    SimWindowID fixed = app.window("Panel", Rect::make(0, 0, 300, 300)).refusesResize().lastWindow();
    AXElement element = world.elementOf(fixed);

    EXPECT_EQ(world.accessibility().setAttributeValue(element, AXAttribute::position, AXValue(Size{1, 1})),
              AXError::illegalArgument);
    EXPECT_EQ(world.accessibility().setAttributeValue(element, AXAttribute::size, AXValue(Size{500, 500})),
              AXError::success);
    EXPECT_EQ(world.window(fixed).frame, Rect::make(0, 0, 300, 300));
}

TEST_F(SimWorldTest, OnScreenOnlyLeavesOutWindowsThatAreNotShown) {
    auto app = world.app("com.example.a", "A");
    SimWindowID shown = app.window("Shown", Rect::make(0, 0, 100, 100)).lastWindow();
    SimWindowID small = app.window("Min", Rect::make(0, 0, 100, 100)).minimized().lastWindow();
    SimWindowID away = app.window("Away", Rect::make(0, 0, 100, 100)).onOtherSpace().lastWindow();
    SimWindowID hiddenWindow =
        world.app("com.example.b", "B").hidden().window("H", Rect::make(0, 0, 50, 50)).lastWindow();

    EXPECT_TRUE(listedBounds(shown, WindowListOption::onScreenOnly));
    for (SimWindowID id : {small, away, hiddenWindow}) {
        EXPECT_FALSE(listedBounds(id, WindowListOption::onScreenOnly)) << id;
        EXPECT_TRUE(listedBounds(id)) << id;
    }
    // The on-screen key is present only for windows on screen.
    auto all = *world.windowList().copyWindowInfo(0).dictionaries();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(WindowInfoRead::boolean(all[0], WindowInfoKey::isOnScreen), true);
    EXPECT_FALSE(all[1].count(WindowInfoKey::isOnScreen));
}

TEST_F(SimWorldTest, AnswerTimeIsChargedAndTimedChangesApplyDuringIt) {
    SimWindowID id = world.app("com.example.slow", "Slow")
                         .latency(0.05)
                         .window("W", Rect::make(0, 0, 100, 100))
                         .lastWindow();
    world.at(seconds(0.03), [id](SimWorld& w) { w.window(id).frame.origin = Point{7, 7}; });

    AXCopyResult r = world.accessibility().copyAttributeValue(world.elementOf(id), AXAttribute::position);

    EXPECT_EQ(loop.now(), seconds(0.05));
    EXPECT_EQ(r, AXCopyResult::ok(AXValue(Point{7, 7})));
    EXPECT_EQ(world.journal().back().time, Duration{0});  // the call is journaled when it was made
}

TEST_F(SimWorldTest, VanishedWindowsAndDistrustAnswerWithErrors) {
    SimWindowID id = world.app("com.example.a", "A").window("W", Rect::make(0, 0, 100, 100)).lastWindow();
    world.closeWindow(id);
    EXPECT_EQ(world.accessibility().copyAttributeValue(world.elementOf(id), AXAttribute::size).error,
              AXError::invalidUIElement);

    auto broken =
        world.app("com.example.broken", "Broken").brokenAccessibility().window("B", Rect::make(0, 0, 90, 90));
    EXPECT_EQ(world.accessibility()
                  .copyAttributeValue(world.applicationElement(broken.pid()), AXAttribute::windows)
                  .error,
              AXError::cannotComplete);
    EXPECT_EQ(world.accessibility().setAttributeValue(world.elementOf(broken.lastWindow()),
                                                      AXAttribute::position, AXValue(Point{})),
              AXError::cannotComplete);

    world.settings.trusted = false;
    EXPECT_EQ(world.accessibility()
                  .copyAttributeValue(world.applicationElement(world.findApplication("com.example.a")->pid),
                                      AXAttribute::windows)
                  .error,
              AXError::apiDisabled);
    EXPECT_FALSE(world.accessibility().isProcessTrustedWithOptions(true));
    EXPECT_EQ(world.promptCount(), 1);
}

TEST_F(SimWorldTest, RemoteTokenReachesTheSameElementAsTheWindowList) {
    auto app = world.app("com.example.video", "Video");
    SimWindowID id = app.window("Movie", Rect::make(0, 0, 1440, 900))
                         .fullScreenOnOtherSpace(Rect::make(0, 0, 1440, 900))
                         .remoteID(42)
                         .lastWindow();
    RemoteTokenFunction create = world.accessibility().createWithRemoteToken();
    ASSERT_TRUE(create);
    std::vector<std::uint8_t> token(20, 0);
    std::uint32_t pid = static_cast<std::uint32_t>(app.pid());
    for (int i = 0; i < 4; ++i) token[i] = static_cast<std::uint8_t>(pid >> (8 * i));
    token[8] = 0x6F, token[9] = 0x63, token[10] = 0x6F, token[11] = 0x63;
    token[12] = 42;

    EXPECT_EQ(create(token), world.elementOf(id));
    token[12] = 41;
    EXPECT_TRUE(create(token).isNull());

    // Not listed by "AXWindows" of its application.
    auto list =
        world.accessibility().copyAttributeValue(world.applicationElement(app.pid()), AXAttribute::windows);
    EXPECT_TRUE(list.value->list()->empty());

    world.settings.remoteTokenAvailable = false;
    EXPECT_FALSE(world.accessibility().createWithRemoteToken());
}

TEST_F(SimWorldTest, ScreensAreFlippedIntoBottomLeftCoordinates) {
    world.display(Rect::make(0, 0, 1920, 1080));
    world.display(Rect::make(0, -900, 1440, 900)).visible(Rect::make(0, -875, 1440, 800));

    auto screens = world.displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame, Rect::make(0, 0, 1920, 1080));
    EXPECT_EQ(screens[0].visibleFrame, Rect::make(0, 0, 1920, 1055));
    EXPECT_EQ(screens[1].frame, Rect::make(0, 1080, 1440, 900));
    EXPECT_EQ(screens[1].visibleFrame, Rect::make(0, 1155, 1440, 800));
}

TEST_F(SimWorldTest, PluggingADisplayCallsBackForEveryDisplayAndPhase) {
    world.display(Rect::make(0, 0, 1920, 1080));
    std::vector<std::pair<DisplayID, std::uint32_t>> seen;
    world.displays().registerReconfigurationCallback(
        [&](DisplayID id, std::uint32_t flags) { seen.emplace_back(id, flags); });

    SimDisplay extra;
    extra.bounds = Rect::make(1920, 0, 1280, 1024);
    world.plugDisplay(extra);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, DisplayChangeFlag::beginConfiguration);
    EXPECT_EQ(seen[1].second, DisplayChangeFlag::add);
    EXPECT_EQ(world.displays().activeDisplayCount(), 2u);
}

TEST_F(SimWorldTest, OpeningAnInstalledApplicationLaunchesItLater) {
    SimInstalledApp& mail = world.installed("com.example.mail", "Mail", "/Applications/Mail.app");
    mail.launchDelay = seconds(1);
    SimWindow inbox;
    inbox.title = "Inbox";
    inbox.frame = Rect::make(0, 0, 800, 600);
    mail.windowsAtLaunch.push_back(inbox);

    EXPECT_EQ(world.workspace().urlForApplication("com.example.mail"), "/Applications/Mail.app");
    world.workspace().openApplication("/Applications/Mail.app", false);
    EXPECT_EQ(world.calls(SimCallKind::openApplication)[0].flag, false);
    EXPECT_EQ(world.findApplication("com.example.mail"), nullptr);

    loop.advance(seconds(1));
    world.applyDue();
    SimApp* app = world.findApplication("com.example.mail");
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->windows.size(), 1u);
    EXPECT_EQ(world.window(app->windows[0]).title, "Inbox");
}

// The lookup by bundle identifier answers the first running copy in start order: a quit copy
// is passed over, a relaunched one found, and one without a bundle identifier never.
TEST_F(SimWorldTest, ARunningApplicationIsFoundByItsBundleIdentifier) {
    const Pid first = world.app("com.example.mail", "Mail").pid();
    const Pid second = world.app("com.example.mail", "Mail").pid();
    const Pid anonymous = world.app("com.example.tool", "Tool").noBundleID().pid();
    ASSERT_NE(world.findApplication("com.example.mail"), nullptr);
    EXPECT_EQ(world.findApplication("com.example.mail")->pid, first);
    EXPECT_EQ(world.findApplication("com.example.tool"), nullptr);

    world.quit(first);
    EXPECT_EQ(world.findApplication("com.example.mail")->pid, second);
    world.quit(second);
    EXPECT_EQ(world.findApplication("com.example.mail"), nullptr);
    const Pid relaunched = world.launch("com.example.mail");
    EXPECT_EQ(world.findApplication("com.example.mail")->pid, relaunched);
    EXPECT_EQ(world.findApplication(anonymous)->bundleID, std::nullopt);
}

TEST_F(SimWorldTest, FullScreenChangesCanTakeTime) {
    SimWindowID id = world.app("com.example.a", "A")
                         .window("W", Rect::make(0, 0, 100, 100))
                         .fullScreen()
                         .fullScreenTransition(0.6)
                         .lastWindow();
    EXPECT_EQ(
        world.accessibility().setAttributeValue(world.elementOf(id), AXAttribute::fullScreen, AXValue(false)),
        AXError::success);
    EXPECT_TRUE(world.window(id).fullScreen);
    loop.sleepBlocking(seconds(0.6));
    EXPECT_EQ(world.accessibility().copyAttributeValue(world.elementOf(id), AXAttribute::fullScreen),
              AXCopyResult::ok(AXValue(false)));
}

TEST_F(SimWorldTest, ActivationObserversRunOnTheMainLoop) {
    int calls = 0;
    world.workspace().addDidBecomeActiveObserver([&] { ++calls; });
    world.activateOwnApp();
    EXPECT_EQ(calls, 0);
    loop.runUntilIdle();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ordalux
