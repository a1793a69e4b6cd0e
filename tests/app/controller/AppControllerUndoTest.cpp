#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"

namespace ordalux {
namespace {

using Outcome = SnapBackDemo::Outcome;
using Blocker = SnapBackDemo::Blocker;

class AppControllerUndoTest : public controllertest::AppControllerTest {
  public:
    struct Result {
        Outcome outcome;
        int moved;
        std::optional<Blocker> blocker;
        Duration at;
        bool operator==(const Result&) const = default;
        friend void PrintTo(const Result& r, std::ostream* os) {
            *os << SnapBackDemo::toString(r.outcome) << ", " << r.moved << " moved, blocker "
                << (r.blocker ? SnapBackDemo::toString(*r.blocker) : "none") << ", at " << toSeconds(r.at)
                << " s";
        }
    };
    std::vector<Result> results;
    AppController::SnapBackCompletion record() {
        return [this](Outcome outcome, int moved, std::optional<Blocker> blocker) {
            results.push_back({outcome, moved, blocker, loop.now()});
        };
    }
    void quitEveryOtherApp() {
        for (const auto& app : world.workspace().runningApplications())
            if (app.bundleIdentifier && *app.bundleIdentifier != controllertest::ownID &&
                *app.bundleIdentifier != "com.apple.finder")
                world.quit(app.pid);
    }
};

TEST_F(AppControllerUndoTest, UndoTwiceGoesBackToTheRestoresResult) {
    launch();
    controller->undoLastRestore();  // nothing restored yet: nothing to undo
    EXPECT_EQ(panel.lastAction(), "");

    world.window(mailWindow).frame = Rect::make(5, 5, 800, 600);
    controller->restoreNow("manual");
    ASSERT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    int posted = 0;
    auto connection = notifications.addObserver(AppController::sceneStateChanged, [&] { ++posted; });

    controller->undoLastRestore();
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(5, 5, 800, 600));
    EXPECT_EQ(panel.lastAction(), "Undid restore: 2 windows");
    controller->undoLastRestore();
    EXPECT_EQ(world.window(mailWindow).frame, Rect::make(100, 100, 800, 600));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(events("window_restore").size(), 1u) << "the restore's own; undo sends none";
}

TEST_F(AppControllerUndoTest, SaveLayoutNowIsRefusedWhileTheDeskIsBusy) {
    launch();
    const auto learned = *stored();
    world.window(mailWindow).frame = Rect::make(300, 150, 800, 600);

    struct Case {
        const char* name;
        std::function<void(AppControllerUndoTest&)> makeBusy;
        std::function<void(AppControllerUndoTest&)> undo;
        const char* flags;
    };
    const Case cases[] = {
        {"scene active",
         [](AppControllerUndoTest& t) {
             const auto scene =
                 t.addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
             t.controller->applyScene(scene.id, false, "panel");
             t.loop.advance(std::chrono::seconds(5));
         },
         [](AppControllerUndoTest& t) { t.controller->revertScene(); },
         "DeskActivity(sceneIsActive: true, isInFlux: false, isStashed: false)"},
        {"stashed",
         [](AppControllerUndoTest& t) {
             t.controller->toggleStash();
             t.loop.advance(std::chrono::seconds(5));
         },
         [](AppControllerUndoTest& t) { t.controller->toggleStash(); },
         "DeskActivity(sceneIsActive: false, isInFlux: false, isStashed: true)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.makeBusy(*this);
        controller->saveLayoutNow();
        EXPECT_EQ(panel.lastAction(), "Desk not saved while a Scene or Stash is active");
        EXPECT_EQ(countLines(std::string("hotkey: layout not saved, desk is busy (") + c.flags + ")"), 1u);
        EXPECT_EQ(stored()->windows, learned.windows);
        c.undo(*this);
    }
    EXPECT_TRUE(events("layout_saved").empty());

    // Not busy: the current windows replace the learned layout.
    world.window(mailWindow).frame = Rect::make(300, 150, 800, 600);
    loop.advance(std::chrono::seconds(5));
    controller->saveLayoutNow();
    EXPECT_EQ(stored()->windows[0].frame, Rect::make(300, 150, 800, 600));
    EXPECT_EQ(countLines("hotkey: layout saved (2 windows)"), 1u);
    ASSERT_EQ(events("layout_saved").size(), 1u);
    EXPECT_EQ(std::get<std::string>(events("layout_saved")[0].properties.at("source")), "hotkey");

    // No window at all: nothing is saved, said or sent.
    quitEveryOtherApp();
    const auto lastAction = panel.lastAction();
    controller->saveLayoutNow();
    EXPECT_EQ(stored()->windows.size(), 2u);
    EXPECT_EQ(countLines("hotkey: layout saved"), 1u);
    EXPECT_EQ(panel.lastAction(), lastAction);
}

TEST_F(AppControllerUndoTest, TheSnapBackDemonstrationPushesWindowsAsideAndPutsThemBackASecondLater) {
    launch();
    world.window(mailWindow).frame = Rect::make(200, 100, 800, 600);  // not learned yet
    const auto before = world.window(mailWindow).frame;
    controller->demonstrateSnapBack(record());

    EXPECT_NE(world.window(mailWindow).frame, before) << "pushed aside at once";
    EXPECT_EQ(stored()->windows[0].frame, before) << "the snapshot before the nudge is the learned layout";
    ASSERT_EQ(events("layout_saved").size(), 1u);
    EXPECT_EQ(std::get<std::string>(events("layout_saved")[0].properties.at("source")), "onboarding");
    loop.advance(SnapBackDemo::pause - Duration{1});
    EXPECT_TRUE(results.empty());

    loop.advance(Duration{1});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Result{Outcome::shown, 2, std::nullopt, loop.now()}));
    EXPECT_EQ(world.window(mailWindow).frame, before);
    EXPECT_EQ(panel.lastAction(), "Put back 2 windows");
    EXPECT_EQ(countLines("onboarding demo: put back 2 of 2 windows"), 1u);
    loop.advance(std::chrono::seconds(10));
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(AppControllerUndoTest, ABlockedDemonstrationAnswersAtOnce) {
    struct Case {
        const char* name;
        bool paused;
        bool trusted;
        bool windows;
        Result expected;
        const char* log;
    };
    const Case cases[] = {
        {"paused wins over missing permission",
         true,
         false,
         true,
         {Outcome::unavailable, 0, Blocker::paused, {}},
         "onboarding demo: not run, paused"},
        {"not trusted",
         false,
         false,
         true,
         {Outcome::unavailable, 0, Blocker::noAccessibility, {}},
         "onboarding demo: not run, no_accessibility"},
        {"no windows",
         false,
         true,
         false,
         {Outcome::noWindows, 0, std::nullopt, {}},
         "onboarding demo: not run, no windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Pid> other;
        if (c.paused) {
            other = world.app(CoexistenceMonitor::otherBundleID, "Ordalux")
                        .launchedAt(loop.wallNow() - std::chrono::seconds(10))
                        .pid();
        }
        world.settings.trusted = c.trusted;
        if (!c.windows) quitEveryOtherApp();
        launch();
        results.clear();
        auto expected = c.expected;
        expected.at = loop.now();
        controller->demonstrateSnapBack(record());
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], expected);
        EXPECT_EQ(countLines(c.log), 1u);
        controller.reset();
        if (other) world.quit(*other);
        world.settings.trusted = true;
    }
    EXPECT_TRUE(events("onboarding_value_moment").empty()) << "the onboarding window reports each run";
}

TEST_F(AppControllerUndoTest, TheDemonstrationStillAnswersOnceWhenTheControllerIsGoneBeforeThePutBack) {
    launch();
    controller->demonstrateSnapBack(record());
    const auto nudged = loop.now();  // after the glide aside
    controller.reset();
    loop.advance(std::chrono::seconds(5));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (Result{Outcome::unavailable, 0, std::nullopt, nudged + SnapBackDemo::pause}));
}

}  // namespace
}  // namespace ordalux
