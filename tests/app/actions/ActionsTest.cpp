#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/actions/ActionEndpoint.h"
#include "app/actions/OrdaluxIntentHost.h"
#include "app/actions/ShortcutActions.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimActionRequests.h"
#include "support/FakeIntentController.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Kind = ActionRequest::Kind;
using Call = SimActionRequests::Call;
using testsupport::FakeIntentController;

constexpr const char* notReadyText = "Ordalux hasn't finished starting up. Try again in a moment.";
constexpr const char* pausedText = "Another copy of Ordalux is running and handling your windows.";
constexpr const char* missingText = "That scene no longer exists in Ordalux.";

// The program as the system reaches it: the actions bound to the simulated requests from the
// start, and a controller that comes into being when the test says.
class ActionsTest : public ::testing::Test {
  public:
    ManualMainLoop loop;
    testsupport::TestDataHome home{[this] { return loop.wallNow(); }};
    SimActionRequests system{loop};
    std::shared_ptr<FakeIntentController> controller = std::make_shared<FakeIntentController>(loop);
    bool controllerUp = false;
    int looks = 0;
    std::string configID = "desk-a";

    ActionsTest() { ActionEndpoint::bind(system, context()); }

    IntentHostContext context() {
        return IntentHostContext{&loop,
                                 [this]() -> std::shared_ptr<IntentController> {
                                     ++looks;
                                     return controllerUp ? controller : nullptr;
                                 },
                                 [this] { return configID; },
                                 {}};
    }
    std::shared_ptr<Call> send(Kind kind, std::string argument = "") {
        ActionRequest request;
        request.kind = kind;
        if (kind == Kind::applyScene) request.sceneID = argument;
        if (kind == Kind::scenesMatching) request.query = argument;
        if (kind == Kind::saveScene) request.name = argument;
        return system.send(request);
    }
    std::shared_ptr<Call> sendIDs(std::vector<std::string> ids) {
        ActionRequest request;
        request.kind = Kind::scenesForIDs;
        request.ids = std::move(ids);
        return system.send(request);
    }
    static std::vector<std::string> names(const Call& call) {
        std::vector<std::string> out;
        for (const auto& scene : call.reply->scenes) out.push_back(scene.name + " (" + scene.deskName + ")");
        return out;
    }
};

::testing::AssertionResult answered(const Call& call, const std::string& text, double at) {
    if (!call.answered()) return ::testing::AssertionFailure() << "not answered";
    if (call.reply->failed())
        return ::testing::AssertionFailure()
               << "failed with " << *call.reply->errorName << ": " << call.reply->text;
    if (call.reply->text != text)
        return ::testing::AssertionFailure() << "answered \"" << call.reply->text << "\"";
    if (call.answeredAt != seconds(at))
        return ::testing::AssertionFailure()
               << "answered at " << toSeconds(call.answeredAt) << " s, not " << at;
    if (call.answerCount != 1)
        return ::testing::AssertionFailure() << "answered " << call.answerCount << " times";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult failedWith(const Call& call, const std::string& name, const std::string& text) {
    if (!call.answered()) return ::testing::AssertionFailure() << "not answered";
    if (!call.reply->failed())
        return ::testing::AssertionFailure() << "succeeded with \"" << call.reply->text << "\"";
    if (*call.reply->errorName != name || call.reply->text != text)
        return ::testing::AssertionFailure()
               << "failed with " << *call.reply->errorName << ": " << call.reply->text;
    return ::testing::AssertionSuccess();
}

TEST(OrdaluxIntentErrorTest, EachFailureHasItsTextAndName) {
    const struct {
        OrdaluxIntentError error;
        const char* text;
        const char* name;
    } cases[] = {
        {OrdaluxIntentError::notReady, notReadyText, "NotReady"},
        {OrdaluxIntentError::paused, pausedText, "Paused"},
        {OrdaluxIntentError::sceneMissing, missingText, "SceneMissing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localizedStringResource(c.error), c.text);
        EXPECT_EQ(ActionEndpoint::errorName(c.error), c.name);
    }
}

TEST(AnswerOnceTest, OnlyTheFirstAnswerIsDelivered) {
    AnswerOnce answer;
    answer.answer(std::string("before anyone waits"));  // dropped: nobody waits yet
    std::vector<IntentResult<std::string>> delivered;
    answer.continuation = [&](IntentResult<std::string> r) { delivered.push_back(std::move(r)); };
    answer.answer(std::string("Applied Focus: 2 windows"));
    answer.answer(std::string("Applying Focus"));
    answer.answer(OrdaluxIntentError::paused);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], IntentResult<std::string>(std::string("Applied Focus: 2 windows")));
    EXPECT_FALSE(answer.continuation.has_value());
}

TEST_F(ActionsTest, ActionsWaitForTheControllerLookingEveryTenthOfASecondForFiveSeconds) {
    const Uuid focus = controller->addScene("Focus", "desk-a");
    controller->placement.restored = 2;
    const struct {
        const char* name;
        std::optional<double> appearsAt;
        double answeredAt;
    } cases[] = {
        {"appears between two looks", 1.25, 1.3},
        {"appears just before the last look", 4.95, 5.0},
        {"never appears", std::nullopt, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualMainLoop& l = loop;
        const Duration start = l.now();
        controllerUp = false;
        looks = 0;
        auto apply = send(Kind::applyScene, focus.uuidString());
        auto restore = send(Kind::restoreNow);
        auto save = send(Kind::saveScene, "Desk");
        auto stash = send(Kind::toggleStash);
        if (c.appearsAt) {
            l.advance(seconds(*c.appearsAt));
            controllerUp = true;
        }
        l.advance(start + seconds(6) - l.now());
        for (const auto* call : {&apply, &restore, &save, &stash}) {
            ASSERT_TRUE((*call)->answered());
            EXPECT_EQ((*call)->answeredAt - start, seconds(c.answeredAt));
            EXPECT_EQ((*call)->reply->failed(), !c.appearsAt);
        }
        if (!c.appearsAt) {
            // A look at once, then one every 0.1 s up to and including 5.0 s: 51 per action.
            EXPECT_EQ(looks, 4 * 51);
            EXPECT_TRUE(failedWith(*restore, "NotReady", notReadyText));
            EXPECT_TRUE(failedWith(*apply, "NotReady", notReadyText));
        } else {
            EXPECT_EQ(apply->reply->text, "Applied Focus: 2 windows");
        }
    }
    loop.advanceSeconds(20);  // the late notes of the applications find nothing left to answer
    EXPECT_EQ(loop.liveTaskCount(), 0u);
}

TEST_F(ActionsTest, ApplyAnswersOnceWithThePlacementOrTheNoteAtFifteenSeconds) {
    const Uuid focus = controller->addScene("Focus", "desk-a");
    controller->placement.restored = 2;
    controller->placement.failed = 1;
    controllerUp = true;
    const struct {
        const char* name;
        std::optional<double> placedAfter;
        const char* text;
        double at;
    } cases[] = {
        {"placed inside the call", 0.0, "Applied Focus: 2 windows, 1 didn’t move", 0},
        {"placed after 3 s", 3.0, "Applied Focus: 2 windows, 1 didn’t move", 3},
        {"placed after 20 s", 20.0, "Applying Focus", 15},
        {"never placed", std::nullopt, "Applying Focus", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Duration start = loop.now();
        controller->placeAfter = c.placedAfter ? std::optional(seconds(*c.placedAfter)) : std::nullopt;
        controller->calls.clear();
        auto call = send(Kind::applyScene, focus.uuidString());
        loop.advanceSeconds(30);
        EXPECT_TRUE(answered(*call, c.text, toSeconds(start) + c.at));
        EXPECT_THAT(controller->calls, ElementsAre("applyScene " + focus.uuidString() + " shortcuts"));
        // The late note's task and the request have both ended.
        EXPECT_EQ(loop.liveTaskCount(), 0u);
    }
}

TEST_F(ActionsTest, ApplyFailuresNameTheMissingSceneBeforeThePause) {
    const Uuid focus = controller->addScene("Focus", "desk-a");
    controllerUp = true;
    const struct {
        const char* name;
        bool paused;
        IntentController::ApplyOutcome outcome;
        std::string scene;
        const char* error;
        const char* text;
        bool controllerAsked;
    } cases[] = {
        {"unknown scene while paused", true, IntentController::ApplyOutcome::paused,
         Uuid::random().uuidString(), "SceneMissing", missingText, false},
        {"not an identifier", false, IntentController::ApplyOutcome::started, "Focus", "SceneMissing",
         missingText, false},
        {"the controller is paused", true, IntentController::ApplyOutcome::paused, focus.uuidString(),
         "Paused", pausedText, true},
        {"the controller no longer finds it", false, IntentController::ApplyOutcome::sceneMissing,
         focus.uuidString(), "SceneMissing", missingText, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->paused = c.paused;
        controller->applyOutcome = c.outcome;
        controller->calls.clear();
        auto call = send(Kind::applyScene, c.scene);
        loop.advanceSeconds(20);
        EXPECT_TRUE(failedWith(*call, c.error, c.text));
        EXPECT_EQ(controller->calls.size(), c.controllerAsked ? 1u : 0u);
        EXPECT_EQ(call->answerCount, 1);
    }
}

TEST_F(ActionsTest, RestoreNowTellsWhatTheControllerDid) {
    using Outcome = IntentController::RestoreNowOutcome;
    controllerUp = true;
    // Plain values only: strings in this table trip a false maybe-uninitialized warning of GCC 12.
    const struct {
        const char* name;
        Outcome::Kind kind;
        const char* sceneName;
        int restored;
        int windowCount;
        const char* text;  // nothing: fails as paused
    } cases[] = {
        {"a scene was active", Outcome::Kind::revertedScene, "Focus", 0, 0, "Reverted Focus"},
        {"3 of 5 put back", Outcome::Kind::restored, "", 3, 5, "Put back 3 of 5 windows"},
        {"1 of 1 put back", Outcome::Kind::restored, "", 1, 1, "Put back 1 of 1 windows"},
        {"no layout yet", Outcome::Kind::noLayout, "", 0, 0,
         "Ordalux hasn't saved a layout for this desk yet."},
        {"paused", Outcome::Kind::paused, "", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->restoreOutcome.kind = c.kind;
        controller->restoreOutcome.sceneName = c.sceneName;
        controller->restoreOutcome.restored = c.restored;
        controller->restoreOutcome.windowCount = c.windowCount;
        controller->calls.clear();
        auto call = send(Kind::restoreNow);
        loop.runUntilIdle();
        if (c.text) {
            EXPECT_TRUE(answered(*call, c.text, toSeconds(loop.now())));
        } else {
            EXPECT_TRUE(failedWith(*call, "Paused", pausedText));
        }
        EXPECT_THAT(controller->calls, ElementsAre("restoreNow shortcuts"));
    }
}

TEST_F(ActionsTest, SaveAndStashRefuseWhilePausedAndAnswerOtherwise) {
    controller->addDesk("desk-a", "Home Office");
    controllerUp = true;
    controller->paused = true;
    auto refusedSave = send(Kind::saveScene, "Focus");
    auto refusedStash = send(Kind::toggleStash);
    loop.runUntilIdle();
    EXPECT_TRUE(failedWith(*refusedSave, "Paused", pausedText));
    EXPECT_TRUE(failedWith(*refusedStash, "Paused", pausedText));
    EXPECT_THAT(controller->calls, IsEmpty());
    EXPECT_THAT(controller->sceneStore->allScenes(), IsEmpty());

    controller->paused = false;
    controller->numberedName = "Scene 2";
    auto named = send(Kind::saveScene, "Focus");
    auto unnamed = send(Kind::saveScene, "");
    auto stash = send(Kind::toggleStash);
    auto bringBack = send(Kind::toggleStash);
    loop.runUntilIdle();
    EXPECT_TRUE(answered(*named, "Saved Focus", 0));
    EXPECT_TRUE(answered(*unnamed, "Saved Scene 2", 0));
    EXPECT_TRUE(answered(*stash, "Desk stashed", 0));
    EXPECT_TRUE(answered(*bringBack, "Desk brought back", 0));
    EXPECT_THAT(controller->calls,
                ElementsAre("saveCurrentAsScene \"Focus\" shortcuts", "saveCurrentAsScene none shortcuts",
                            "toggleStash", "toggleStash"));
    // The saved scene comes back as an entity that the scene query finds by its identifier.
    ASSERT_EQ(named->reply->scenes.size(), 1u);
    const ActionScene saved = named->reply->scenes[0];
    EXPECT_EQ(saved.name, "Focus");
    EXPECT_EQ(saved.deskName, "Home Office");
    auto lookedUp = sendIDs({saved.id});
    loop.runUntilIdle();
    ASSERT_TRUE(lookedUp->answered());
    EXPECT_THAT(lookedUp->reply->scenes, ElementsAre(saved));
}

TEST_F(ActionsTest, SceneListsComeInCatalogueOrderForTheDeskReadBeforeTheWait) {
    controller->addDesk("desk-b", "Studio");
    const Uuid focus = controller->addScene("Focus", "desk-b");
    const Uuid cafe = controller->addScene("Café", "desk-a");
    controller->addScene("zeta", "desk-a");
    controller->addScene("Alpha", "desk-b");

    // Asked while the program starts; the desk changes before the controller comes.
    auto suggested = send(Kind::suggestedScenes);
    loop.advanceSeconds(0.5);
    configID = "desk-b";
    controllerUp = true;
    loop.advanceSeconds(0.1);
    ASSERT_TRUE(suggested->answered());
    EXPECT_THAT(names(*suggested),
                ElementsAre("Café (Desk setup)", "zeta (Desk setup)", "Alpha (Studio)", "Focus (Studio)"));

    configID = "desk-a";
    auto typed = send(Kind::scenesMatching, "  foc\n");
    auto plain = send(Kind::scenesMatching, "cafe");
    auto everything = send(Kind::scenesMatching, " ");
    auto byID = sendIDs({focus.uuidString(), Uuid::random().uuidString(), "not an id", cafe.uuidString(),
                         focus.uuidString()});
    loop.runUntilIdle();
    EXPECT_THAT(names(*typed), ElementsAre("Focus (Studio)"));
    EXPECT_THAT(names(*plain), ElementsAre("Café (Desk setup)"));
    EXPECT_EQ(everything->reply->scenes.size(), 4u);
    EXPECT_THAT(names(*byID), ElementsAre("Focus (Studio)", "Café (Desk setup)", "Focus (Studio)"));
    EXPECT_EQ(byID->reply->scenes[0].id, focus.uuidString());
}

TEST_F(ActionsTest, WithoutAControllerTheListsAreReadFromTheFiles) {
    controller->addDesk("desk-b", "Studio");
    controller->addScene("Focus", "desk-b");
    controller->addScene("Reading", "desk-a");
    auto suggested = send(Kind::suggestedScenes);
    loop.advanceSeconds(5);
    ASSERT_TRUE(suggested->answered());
    EXPECT_EQ(suggested->answeredAt, seconds(5));
    EXPECT_THAT(names(*suggested), ElementsAre("Reading (Desk setup)", "Focus (Studio)"));
}

TEST_F(ActionsTest, AListingNeverMovesAnUndecodableFileAsideOnlyTheProgramsOwnLoadDoes) {
    controller.reset();  // the program has not opened its stores yet
    for (const char* name : {"scenes.json", "layouts.json"}) {
        std::ofstream(home.file(name)) << "{\"scenes\": [ written by a newer version";
    }
    home.clearLog();
    auto suggested = send(Kind::suggestedScenes);
    loop.advanceSeconds(5);
    ASSERT_TRUE(suggested->answered());
    EXPECT_FALSE(suggested->reply->failed());
    EXPECT_THAT(suggested->reply->scenes, IsEmpty());
    EXPECT_THAT(home.folderEntries(), ElementsAre("layouts.json", "scenes.json"));
    EXPECT_THAT(home.logLines(), Contains(HasSubstr("store: scenes.json was corrupt, left in place")));

    // The program's own load still moves them aside.
    FakeIntentController program(loop);
    auto entries = home.folderEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[0], HasSubstr("layouts.json.corrupt-"));
    EXPECT_THAT(entries[1], HasSubstr("scenes.json.corrupt-"));
}

TEST(ActionDescriptorsTest, TheFourActionsPresentThemselvesWithTheirTextsAndPhrases) {
    const auto& all = ShortcutActions::descriptors();
    ASSERT_EQ(all.size(), 4u);
    std::ostringstream text;
    for (const auto& action : all) {
        text << action.type << " | " << action.title << " | " << action.shortTitle << " | "
             << action.systemImage << " | " << action.summary << "\n";
        for (const auto& p : action.parameters)
            text << "  " << p.name << " " << p.title << (p.required ? " required" : " optional") << " "
                 << p.description << "\n";
        for (const auto& phrase : action.phrases) text << "  \"" << phrase << "\"\n";
    }
    EXPECT_EQ(text.str(),
              "ApplySceneIntent | Apply Scene | Apply Scene | rectangle.3.group | Apply ${scene}\n"
              "  scene Scene required \n"
              "  \"Apply a scene in ${applicationName}\"\n"
              "  \"Apply a ${applicationName} scene\"\n"
              "RestoreNowIntent | Restore Now | Restore Now | arrow.counterclockwise | \n"
              "  \"Restore my windows with ${applicationName}\"\n"
              "  \"${applicationName} restore now\"\n"
              "SaveSceneIntent | Save Scene | Save Scene | plus.rectangle.on.rectangle | Save the current "
              "windows as "
              "scene ${name}\n"
              "  name Name optional Leave empty to number it after this desk's other scenes.\n"
              "  \"Save a scene in ${applicationName}\"\n"
              "ToggleStashIntent | Stash or Bring Back Desk | Stash or Bring Back | tray.and.arrow.down | \n"
              "  \"Stash my desk with ${applicationName}\"\n"
              "  \"Bring my desk back with ${applicationName}\"\n");
}

}  // namespace
}  // namespace ordalux
