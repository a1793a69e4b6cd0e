#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/actions/ActionEndpoint.h"
#include "app/actions/AppControllerIntents.h"
#include "app/controller/ControllerTestFixture.h"
#include "platform/sim/SimActionRequests.h"

namespace ordalux {
namespace {

using Kind = ActionRequest::Kind;

// The actions against the application controller itself, on the simulated machine, bound
// before the controller is made as at the program's start.
class AppControllerActionsTest : public controllertest::AppControllerTest {
  public:
    SimActionRequests system{loop};

    AppControllerActionsTest() {
        ActionEndpoint::bind(system,
                             IntentHostContext{&loop,
                                               AppControllerIntents::lookup([this] { return controller; }),
                                               [] { return std::string(); },
                                               {}});
    }
    std::shared_ptr<SimActionRequests::Call> send(Kind kind,
                                                  std::optional<std::string> argument = std::nullopt) {
        ActionRequest request;
        request.kind = kind;
        if (kind == Kind::applyScene) request.sceneID = argument.value_or("");
        if (kind == Kind::saveScene) request.name = argument;
        return system.send(request);
    }
    static std::string answer(const SimActionRequests::Call& call) {
        if (!call.answered()) return "(no answer)";
        return (call.reply->failed() ? *call.reply->errorName + ": " : std::string()) + call.reply->text;
    }
};

TEST_F(AppControllerActionsTest, TheFourActionsReachTheControllerThatComesDuringTheWait) {
    auto restore = send(Kind::restoreNow);
    loop.advanceSeconds(1.2);
    launch();
    loop.advanceSeconds(0.1);
    EXPECT_EQ(answer(*restore), "Put back 2 of 2 windows");

    const auto focus =
        addScene("Focus", Rect::make(0, 0, 1000, 1000), "5A1E0000-0000-4000-8000-000000000002");
    auto apply = send(Kind::applyScene, focus.id.uuidString());
    auto save = send(Kind::saveScene, "");
    auto stash = send(Kind::toggleStash);
    loop.advanceSeconds(20);
    EXPECT_EQ(answer(*apply), "Applied Focus: 1 windows");
    EXPECT_EQ(answer(*save), "Saved Scene 2");
    ASSERT_EQ(save->reply->scenes.size(), 1u);
    EXPECT_EQ(save->reply->scenes[0].deskName, "Desk setup");
    EXPECT_EQ(answer(*stash), "Desk stashed");

    // Another copy (running since before this one) shows up: apply is refused by the
    // controller, stash by the action.
    const Pid other = world.app(CoexistenceMonitor::otherBundleID, "Ordalux")
                          .launchedAt(ManualMainLoop::defaultWallStart() - std::chrono::hours(1))
                          .pid();
    world.postApplicationNotification(WorkspaceNotification::didLaunchApplication, other);
    loop.runUntilIdle();
    ASSERT_TRUE(controller->isPaused());
    auto refusedApply = send(Kind::applyScene, focus.id.uuidString());
    auto refusedStash = send(Kind::toggleStash);
    loop.advanceSeconds(20);
    EXPECT_EQ(answer(*refusedApply), "Paused: Another copy of Ordalux is running and handling your windows.");
    EXPECT_EQ(answer(*refusedStash), "Paused: Another copy of Ordalux is running and handling your windows.");
    EXPECT_TRUE(panel.isStashed());
}

}  // namespace
}  // namespace ordalux
