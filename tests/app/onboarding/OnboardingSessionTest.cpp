#include "app/onboarding/OnboardingSession.h"

#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"
#include "engine/windows/PermissionCenter.h"

namespace ordalux {
namespace {

using Outcome = SnapBackDemo::Outcome;

// The session on the simulated machine, with a stand-in window that records what it was given.
class OnboardingSessionTest : public controllertest::AppControllerTest {
  public:
    std::shared_ptr<PermissionCenter> permission = PermissionCenter::create(world, world);
    std::optional<OnboardingSession::ViewInputs> window;
    int windowsOpened = 0;
    std::optional<Pid> other;  // an older copy of the program, while one runs
    std::shared_ptr<OnboardingSession> session = OnboardingSession::create(OnboardingSession::Services{
        .prefs = prefs,
        .analytics = &analytics,
        .hasAccessibility = [this] { return permission->hasAccessibility(); },
        .openWindow =
            [this](OnboardingSession::ViewInputs inputs) {
                window = std::move(inputs);
                ++windowsOpened;
            },
        .closeWindow = [this] { closeWindow(); },
    });

    // The window's close button, or the session closing it.
    void closeWindow() {
        window.reset();
        session->windowWillClose();
    }
    void start(bool withController = true) {
        launch();
        analyticsService.clear();
        if (withController) session->controller = controller;
        session->showIfNeeded();
    }
    // Each event as "name key=value …" for the onboarding's events.
    std::vector<std::string> onboardingEvents() {
        std::vector<std::string> out;
        for (const auto& e : analyticsService.events()) {
            if (e.name.rfind("onboarding", 0) != 0) continue;
            std::string line = e.name;
            for (const auto& [key, value] : e.properties) {
                if (key == "app_environment") continue;
                line += " " + key + "=";
                if (auto* s = std::get_if<std::string>(&value)) line += *s;
                if (auto* n = std::get_if<std::int64_t>(&value)) line += std::to_string(*n);
            }
            out.push_back(line);
        }
        return out;
    }
};

const std::string skippedMoment = "onboarding_value_moment moved_count=0 outcome=skipped";

TEST_F(OnboardingSessionTest, FinishingSendsCompletedThenTheExitThenTheSkippedMomentAndIsRemembered) {
    start();
    ASSERT_TRUE(window && window->runDemo);
    window->onDone("finish");
    EXPECT_EQ(onboardingEvents(), (std::vector<std::string>{"onboarding_completed",
                                                            "onboarding_exited permission_kind=accessibility "
                                                            "permission_state=ready reason=finish",
                                                            skippedMoment}));
    EXPECT_TRUE(prefs.hasOnboarded());
    EXPECT_FALSE(window) << "closed, with no second exit";
    EXPECT_FALSE(session->isShowing());

    // The next launch shows nothing and sends nothing.
    analyticsService.clear();
    session->showIfNeeded();
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_TRUE(onboardingEvents().empty());
}

TEST_F(OnboardingSessionTest, TheCloseButtonRecordsOneCloseAndLeavesOnboardingToDo) {
    start();
    closeWindow();
    EXPECT_EQ(onboardingEvents(), (std::vector<std::string>{"onboarding_exited permission_kind=accessibility "
                                                            "permission_state=ready reason=close",
                                                            skippedMoment}));
    EXPECT_FALSE(prefs.hasOnboarded());
    session->showIfNeeded();
    EXPECT_EQ(windowsOpened, 2) << "shown again next time";
}

TEST_F(OnboardingSessionTest, TheExitReadsThePermissionAsItIsThenAndTheSkippedMomentNeedsAController) {
    struct Case {
        const char* name;
        bool trustedAtExit;
        bool withController;
        const char* reason;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"withdrawn since the last poll",
         false,
         true,
         "skip",
         {"onboarding_completed",
          "onboarding_exited permission_kind=accessibility permission_state=not_ready reason=skip"}},
        {"no controller",
         true,
         false,
         "finish",
         {"onboarding_completed",
          "onboarding_exited permission_kind=accessibility permission_state=ready reason=finish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.setHasOnboarded(false);
        session->controller.reset();
        start(c.withController);
        ASSERT_TRUE(window);
        EXPECT_EQ(static_cast<bool>(window->runDemo), c.withController);
        world.settings.trusted = c.trustedAtExit;
        window->onDone(c.reason);
        EXPECT_EQ(onboardingEvents(), c.events);
        world.settings.trusted = true;
        controller.reset();
    }
}

// Each run of the demonstration sends one value moment, however it ends, and counts as tried.
TEST_F(OnboardingSessionTest, EveryDemonstrationSendsOneValueMomentAndCountsAsTried) {
    struct Case {
        const char* name;
        std::function<void(OnboardingSessionTest&)> arrange;
        Outcome outcome;
        std::string moment;
    };
    // In an order where each case leaves the machine fit for the next.
    const Case cases[] = {
        {"shown", [](OnboardingSessionTest&) {}, Outcome::shown,
         "onboarding_value_moment moved_count=2 outcome=shown"},
        {"not trusted", [](OnboardingSessionTest& t) { t.world.settings.trusted = false; },
         Outcome::unavailable,
         "onboarding_value_moment moved_count=0 outcome=unavailable reason=no_accessibility"},
        {"paused", [](OnboardingSessionTest& t) { t.other = t.startOlderCopy(); }, Outcome::unavailable,
         "onboarding_value_moment moved_count=0 outcome=unavailable reason=paused"},
        {"no windows",
         [](OnboardingSessionTest& t) {
             for (const auto& app : t.world.workspace().runningApplications())
                 if (app.bundleIdentifier && *app.bundleIdentifier != controllertest::ownID &&
                     *app.bundleIdentifier != "com.apple.finder")
                     t.world.quit(app.pid);
         },
         Outcome::noWindows, "onboarding_value_moment moved_count=0 outcome=no_windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.setHasOnboarded(false);
        start();
        c.arrange(*this);
        std::vector<Outcome> answers;
        window->runDemo(
            [&](Outcome outcome, int, std::optional<SnapBackDemo::Blocker>) { answers.push_back(outcome); });
        loop.advanceSeconds(2);
        EXPECT_EQ(answers, std::vector<Outcome>{c.outcome});
        EXPECT_EQ(onboardingEvents(), std::vector<std::string>{c.moment});
        EXPECT_TRUE(session->triedDemo());
        world.settings.trusted = true;
        closeWindow();
        const auto events = onboardingEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), skippedMoment), 0) << "tried: no skipped moment";
        controller.reset();
        if (other) world.quit(*std::exchange(other, std::nullopt));
    }
}

}  // namespace
}  // namespace ordalux
