// The actions end to end on a real, private session bus that this binary starts itself (never
// the developer's own): the program's service registered before any controller exists, the
// command-line client in a thread of the test, and the program's main loop on the virtual
// clock, driven by the test between reads of the bus.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "ActionFlood.h"
#include "ForgedSignals.h"
#include "app/actions/ActionEndpoint.h"
#include "cli/ActionCommand.h"
#include "core/async/ManualMainLoop.h"
#include "platform/linux/BusPump.h"
#include "platform/linux/DBusActionService.h"
#include "support/FakeIntentController.h"
#include "support/PrivateSessionBus.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using testsupport::FakeIntentController;
using testsupport::PrivateSessionBus;

// One run of `ordalux action …` in a thread of its own, as another process would.
struct ClientRun {
    std::thread thread;
    std::atomic<bool> done{false};
    int status = -1;
    std::ostringstream out;
    std::ostringstream err;
};

constexpr const char* pausedText = "Another copy of Ordalux is running and handling your windows.";

class ActionsBusTest : public ::testing::Test {
  public:
    ManualMainLoop loop;
    testsupport::TestDataHome home{[this] { return loop.wallNow(); }};
    std::shared_ptr<FakeIntentController> controller;
    bool controllerUp = false;
    std::unique_ptr<DBusActionService> service;

    void SetUp() override {
        auto& bus = PrivateSessionBus::shared();
        if (!bus.available()) GTEST_SKIP() << "no private session bus: " << bus.problem();
        controller = std::make_shared<FakeIntentController>(loop);
        std::string error;
        // Registered first, as at the program's start: no controller exists yet.
        service = DBusActionService::start(loop, &error);
        ASSERT_NE(service, nullptr) << error;
        IntentHostContext context{
            &loop,
            [this]() -> std::shared_ptr<IntentController> { return controllerUp ? controller : nullptr; },
            [] { return std::string("desk-a"); },
            {}};
        ActionEndpoint::bind(*service, context);
    }
    void TearDown() override {
        for (auto& run : runs)
            if (run->thread.joinable()) {
                pumpUntil([&] { return run->done.load(); });
                run->thread.join();
            }
        service.reset();
    }

    // One turn of the program: what the bus has for it, then the loop's work due now.
    void pumpOnce() {
        pollfd p{service->descriptor(), POLLIN, 0};
        poll(&p, 1, 5);
        service->processPending();
        loop.runUntilIdle();
    }
    void pumpUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) pumpOnce();
    }
    // Virtual time passes for the program, in steps, the bus read between them.
    void advance(double s) {
        for (double t = 0; t < s - 1e-9; t += 0.05) {
            pumpOnce();
            loop.advanceSeconds(0.05);
        }
        pumpOnce();
    }

    ClientRun& startClient(std::vector<std::string> args) {
        runs.push_back(std::make_unique<ClientRun>());
        ClientRun* run = runs.back().get();
        run->thread = std::thread([run, args] {
            run->status = ActionCommand::run(args, run->out, run->err);
            run->done = true;
        });
        return *run;
    }
    ClientRun& finish(ClientRun& run) {
        pumpUntil([&] { return run.done.load(); });
        if (run.thread.joinable()) run.thread.join();
        return run;
    }
    ClientRun& command(std::vector<std::string> args) { return finish(startClient(std::move(args))); }
    // A request has reached the program and waits there.
    void untilRequestArrived() {
        pumpUntil([&] { return loop.liveTaskCount() > 0; });
        ASSERT_GT(loop.liveTaskCount(), 0u) << "the request never reached the program";
    }

    std::vector<std::unique_ptr<ClientRun>> runs;
};

TEST_F(ActionsBusTest, ARequestBeforeTheControllerExistsIsAnsweredOnceItComes) {
    controller->restoreOutcome = {IntentController::RestoreNowOutcome::Kind::restored, "", 3, 5};
    ClientRun& run = startClient({"restore"});
    untilRequestArrived();
    const Duration arrived = loop.now();
    advance(1.2);
    EXPECT_FALSE(run.done.load());
    controllerUp = true;
    advance(0.1);
    finish(run);
    EXPECT_EQ(run.status, ActionCommand::succeeded) << run.err.str();
    EXPECT_EQ(run.out.str(), "Put back 3 of 5 windows\n");
    EXPECT_LE(loop.now() - arrived, seconds(1.5));
    EXPECT_EQ(controller->calls, std::vector<std::string>{"restoreNow shortcuts"});
}

TEST_F(ActionsBusTest, FailuresReachTheCallerAsNamedErrorsWithTheirTextsAndTheClientExitsNonZero) {
    // Nobody comes within 5 s.
    ClientRun& early = startClient({"stash"});
    untilRequestArrived();
    advance(5.0);
    finish(early);
    EXPECT_EQ(early.status, ActionCommand::failed);
    EXPECT_EQ(early.err.str(), "Ordalux hasn't finished starting up. Try again in a moment.\n");

    controllerUp = true;
    controller->paused = true;
    ClientRun& paused = command({"stash"});
    EXPECT_EQ(paused.status, ActionCommand::failed);
    EXPECT_EQ(paused.out.str(), "");
    EXPECT_EQ(paused.err.str(), std::string(pausedText) + "\n");

    // The error's name as any other caller on the bus sees it.
    std::string name, message;
    std::atomic<bool> done{false};
    std::thread raw([&] {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, DBusActions::busName, DBusActions::objectPath);
        try {
            std::string answer;
            proxy->callMethod("ApplyScene")
                .onInterface(DBusActions::interfaceName)
                .withArguments(std::string("not a scene"))
                .storeResultsTo(answer);
        } catch (const sdbus::Error& error) {
            name = error.getName();
            message = error.getMessage();
        }
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    raw.join();
    EXPECT_EQ(name, "org.ordalux.Actions.Error.SceneMissing");
    EXPECT_EQ(message, "That scene no longer exists in Ordalux.");
}

// The service goes (the program quits) with one call handed over and unanswered and another
// that has reached its connection unread: the first gets the quit's failure, the second the
// bus's NoReply, since nothing is read once the quit has begun.
TEST_F(ActionsBusTest, AtTheQuitTheCallHandedOverGetsTheQuitsFailureAndTheUnreadOneTheBussNoReply) {
    ClientRun& handed = startClient({"stash"});
    untilRequestArrived();
    ClientRun& unread = startClient({"restore"});
    pollfd arrived{service->descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&arrived, 1, 30000), 1) << "the second call never reached the program";

    service.reset();
    for (ClientRun* run : {&handed, &unread}) run->thread.join();
    EXPECT_EQ(handed.status, ActionCommand::failed);
    EXPECT_EQ(handed.err.str(), "Ordalux quit before it could answer.\n");
    EXPECT_EQ(unread.status, ActionCommand::failed);
    EXPECT_EQ(unread.err.str().rfind("ordalux action: org.freedesktop.DBus.Error.NoReply: ", 0), 0u)
        << unread.err.str();
    EXPECT_TRUE(controller->calls.empty());
}

// A second copy in the session waits in line for the name while the first serves, and the
// bus hands the name over when the first quits: the actions then reach the copy that is left.
TEST_F(ActionsBusTest, ASecondCopyWaitsForTheNameAndServesOnceTheFirstQuits) {
    auto secondController = std::make_shared<FakeIntentController>(loop);
    std::string error;
    std::unique_ptr<DBusActionService> second = DBusActionService::start(loop, &error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_TRUE(service->ownsName());
    EXPECT_FALSE(second->ownsName());
    IntentHostContext context{
        &loop,
        [secondController]() -> std::shared_ptr<IntentController> { return secondController; },
        [] { return std::string("desk-a"); },
        {}};
    ActionEndpoint::bind(*second, context);
    controllerUp = true;
    EXPECT_EQ(command({"stash"}).out.str(), "Desk stashed\n");
    EXPECT_EQ(controller->calls, std::vector<std::string>{"toggleStash"});
    EXPECT_TRUE(secondController->calls.empty());

    // Another program telling the waiting copy that it has the name does not make it so.
    {
        auto asker = sdbus::createSessionBusConnectionWithAddress(PrivateSessionBus::shared().address());
        auto driver = sdbus::createProxy(*asker, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::vector<std::string> inLine;
        driver->callMethod("ListQueuedOwners")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string("org.ordalux.Ordalux"))
            .storeResultsTo(inLine);
        ASSERT_EQ(inLine.size(), 2u);
        testsupport::ForgedSignals impostor(PrivateSessionBus::shared().address());
        impostor.send(inLine[1], "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameAcquired",
                      std::string("org.ordalux.Ordalux"));
        for (int i = 0; i < 10; ++i) {
            pollfd p{second->descriptor(), POLLIN, 0};
            poll(&p, 1, 5);
            second->processPending();
        }
        EXPECT_FALSE(second->ownsName());
    }

    // The first copy quits; the fixture now drives the second.
    service = std::move(second);
    pumpUntil([&] { return service->ownsName(); });
    ASSERT_TRUE(service->ownsName()) << "the name was never handed over";
    ClientRun& after = command({"stash"});
    EXPECT_EQ(after.status, ActionCommand::succeeded) << after.err.str();
    EXPECT_EQ(after.out.str(), "Desk stashed\n");
    EXPECT_EQ(secondController->calls, std::vector<std::string>{"toggleStash"});
    EXPECT_EQ(controller->calls.size(), 1u);

    const std::vector<std::string> lines = home.logLines();
    const auto logged = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(logged("actions: another copy of Ordalux holds org.ordalux.Ordalux; waiting for it to quit"));
    EXPECT_TRUE(logged("actions: now serving as org.ordalux.Ordalux (the copy that held it has quit)"));
}

TEST_F(ActionsBusTest, TheCommandLineAppliesByNameSavesAndListsScenes) {
    controller->addDesk("desk-b", "Studio");
    controller->addScene("Focus", "desk-a");
    controller->addScene("Focus Late", "desk-b");
    controller->placement.restored = 2;
    controllerUp = true;

    ClientRun& applied = command({"apply", "focus"});
    EXPECT_EQ(applied.status, ActionCommand::succeeded) << applied.err.str();
    EXPECT_EQ(applied.out.str(), "Applied Focus: 2 windows\n");

    // A placement that takes longer than 15 s is answered with the note.
    controller->placeAfter = std::nullopt;
    ClientRun& slow = startClient({"apply", "Focus", "Late"});
    pumpUntil([&] { return controller->calls.size() == 2; });
    ASSERT_EQ(controller->calls.size(), 2u) << "the apply never reached the controller";
    advance(15.0);
    finish(slow);
    EXPECT_EQ(slow.out.str(), "Applying Focus Late\n");

    ClientRun& unknown = command({"apply", "Reading"});
    EXPECT_EQ(unknown.status, ActionCommand::failed);
    EXPECT_EQ(unknown.err.str(), "No saved scene is called \"Reading\".\n");

    ClientRun& saved = command({"save", "Deep", "Work"});
    EXPECT_EQ(saved.out.str(), "Saved Deep Work\n");
    ClientRun& listed = command({"scenes"});
    EXPECT_EQ(listed.status, ActionCommand::succeeded);
    const std::string list = listed.out.str();
    EXPECT_EQ(list.rfind("Deep Work\tDesk setup\t", 0), 0u) << list;
    EXPECT_NE(list.find("\nFocus\tDesk setup\t"), std::string::npos) << list;
    EXPECT_NE(list.find("\nFocus Late\tStudio\t"), std::string::npos) << list;

    ClientRun& misused = command({"dance"});
    EXPECT_EQ(misused.status, ActionCommand::misused);
}

TEST_F(ActionsBusTest, TheSceneListIsOneLineAScenesWithControlCharactersEscapedAndSaysWhenThereIsNone) {
    controllerUp = true;
    ClientRun& none = command({"scenes"});
    EXPECT_EQ(none.status, ActionCommand::succeeded);
    EXPECT_EQ(none.out.str(), "No scenes are saved.\n");

    const Uuid id = controller->addScene(
        "Two\nlines\tand \x1b[2J\xc2\x9b"
        "1m \xc3\xa9t\xc3\xa9",
        "desk-a");
    ClientRun& listed = command({"scenes"});
    EXPECT_EQ(listed.status, ActionCommand::succeeded);
    EXPECT_EQ(listed.out.str(),
              "Two\\nlines\\tand \\x1b[2J\\u009b1m \xc3\xa9t\xc3\xa9\tDesk setup\t" + id.uuidString() + "\n");

    ClientRun& unmatched = command({"scenes", "Reading"});
    EXPECT_EQ(unmatched.status, ActionCommand::succeeded);
    EXPECT_EQ(unmatched.out.str(), "No saved scene's name contains \"Reading\".\n");
}

// Arguments larger than any name are refused by the service before any work, whoever calls.
TEST_F(ActionsBusTest, ArgumentsBeyondTheBoundAreRefusedBeforeAnyWork) {
    controllerUp = true;
    // The bound the README gives.
    const std::string longest(4096, 'a');
    const std::string tooLong(4097, 'a');
    struct Call {
        const char* method;
        std::function<void(sdbus::MethodCall&)> arguments;
    };
    const std::vector<Call> calls = {
        {"ApplyScene", [&](auto& m) { m << tooLong; }},
        {"SaveScene", [&](auto& m) { m << tooLong; }},
        {"Scenes", [&](auto& m) { m << tooLong; }},
        {"ScenesForIDs", [&](auto& m) { m << std::vector<std::string>{tooLong}; }},
        {"ScenesForIDs", [&](auto& m) { m << std::vector<std::string>(1025, "not-an-id"); }},
        {"Scenes", [&](auto& m) { m << std::string(8 << 20, 'q'); }},
    };
    std::vector<std::string> names;
    std::atomic<bool> done{false};
    std::thread raw([&] {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, DBusActions::busName, DBusActions::objectPath);
        for (const Call& call : calls) {
            try {
                auto method = proxy->createMethodCall(DBusActions::interfaceName, call.method);
                call.arguments(method);
                proxy->callMethod(method);
                names.push_back("answered");
            } catch (const sdbus::Error& error) {
                names.push_back(error.getName() + ": " + error.getMessage());
            }
        }
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    raw.join();
    const std::string refused = "org.freedesktop.DBus.Error.InvalidArgs: ";
    EXPECT_EQ(names, (std::vector<std::string>{
                         refused + "The scene name or id is longer than 4096 bytes.",
                         refused + "The scene name is longer than 4096 bytes.",
                         refused + "The query is longer than 4096 bytes.",
                         refused + "The scene id is longer than 4096 bytes.",
                         refused + "More than 1024 scene ids were given.",
                         refused + "The query is longer than 4096 bytes.",
                     }));
    EXPECT_TRUE(controller->calls.empty());
    EXPECT_TRUE(controller->sceneStore->allScenes().empty());

    // At the bound itself a name is still a name.
    EXPECT_EQ(command({"save", longest}).status, ActionCommand::succeeded);
    EXPECT_EQ(command({"scenes", longest}).status, ActionCommand::succeeded);
}

// A script floods the service with calls sent without waiting for any answer. The program
// answers every request at once; `handed` counts the requests handed to it.
class ActionsFloodTest : public ActionsBusTest {
  public:
    static constexpr int calls = 1000;
    int handed = 0;

    void SetUp() override {
        ActionsBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        service->setHandler([this](ActionRequest, ActionResponder respond) {
            ++handed;
            respond(ActionReply::success("", {{"id", "Scene", "Desk"}}));
        });
        loop.runUntilIdle();
    }
};

// Every turn hands a batch of calls to the program at most, whatever waits: the program's
// other work (a hot key, a quit) runs between the batches, and the rest follows on later turns.
TEST_F(ActionsFloodTest, AFloodIsReadABatchAtATimeWithTheProgramsOtherWorkInBetween) {
    testsupport::ActionFlood flood(calls, nullptr);
    EXPECT_GT(flood.waitUntilPassedOn(service->descriptor()), 0);

    // Other work, due at every turn: it notes how many calls were handed over since it last ran.
    std::vector<int> perTurn;
    int noted = 0;
    std::function<void()> otherWork = [&] {
        perTurn.push_back(handed - noted);
        const bool more = handed > noted;
        noted = handed;
        if (more) loop.post(otherWork);
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (flood.answered() < calls && std::chrono::steady_clock::now() < limit) {
        pollfd p{service->descriptor(), POLLIN, 0};
        poll(&p, 1, 5);
        noted = handed;
        service->processPending();
        loop.post(otherWork);
        loop.runUntilIdle();
    }
    EXPECT_EQ(flood.answered(), calls);
    EXPECT_EQ(handed, calls);
    // The calls came over several turns, other work seeing some of each. (Not every batch is
    // seen: the other work stops once a turn hands nothing over, and the answers' own follow-up
    // may read a batch after it.)
    EXPECT_GE(std::count_if(perTurn.begin(), perTurn.end(), [](int n) { return n > 0; }), 2);
    for (std::size_t i = 0; i < perTurn.size(); ++i)
        ASSERT_LE(perTurn[i], BusPump::batchLimit) << "turn " << i;
}

// While the bus takes none of the program's answers (a bus swamped by a flood), the program
// reads no further calls: the flood waits in the bus, not as answers piled up in the program,
// which its quit would have to write. Once the bus takes them again every call is answered.
TEST_F(ActionsFloodTest, NoCallIsReadWhileTheBusTakesNoneOfTheAnswers) {
    testsupport::ActionFlood flood(calls, nullptr);
    const int queued = flood.waitUntilPassedOn(service->descriptor());
    auto& bus = PrivateSessionBus::shared();
    bus.pause();
    struct Resume {
        PrivateSessionBus& bus;
        ~Resume() { bus.resume(); }
    } resume{bus};
    // A small socket buffer, so that a few answers fill it.
    const int small = 4096;
    setsockopt(service->descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);

    for (int turn = 0; turn < 50; ++turn) {
        service->processPending();
        loop.runUntilIdle();
        loop.advance(DBusActionService::writeRetry);
    }
    int left = 0;
    ioctl(service->descriptor(), FIONREAD, &left);
    EXPECT_GT(left, 0) << "the program read everything the bus had passed on (" << queued << " bytes)";
    EXPECT_LE(handed, 2 * BusPump::batchLimit);

    bus.resume();
    pumpUntil([&] { return flood.done(); });
    EXPECT_EQ(flood.answered(), calls);
    EXPECT_EQ(handed, calls);
}

// What the command line refuses before it asks the bus (given no reachable bus at all, so
// that a refusal after connecting would show as the bus's failure instead).
TEST(ActionCommandTest, MisuseIsRefusedWithTheUsageBeforeTheBusIsAsked) {
    const std::optional<std::string> noBus = "unix:path=/nonexistent/ordalux-test-bus";
    const std::vector<std::vector<std::string>> misuses = {
        {"dance"},
        {"apply"},
        {"apply", ""},
        {"apply", " "},
        {"apply", "", ""},
        {"apply", "\t\n"},
        {"save", std::string(4097, 'n')},
        {"scenes", std::string(4097, 'q')},
    };
    for (const auto& args : misuses) {
        std::ostringstream out, err;
        EXPECT_EQ(ActionCommand::run(args, out, err, noBus), ActionCommand::misused)
            << args.size() << " " << args[0];
        EXPECT_NE(err.str().find("usage: ordalux action"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    EXPECT_EQ(ActionCommand::run({"apply", "Focus"}, out, err, noBus), ActionCommand::failed);
    EXPECT_EQ(err.str(), "ordalux action: there is no session bus, so Ordalux cannot be reached.\n");
}

}  // namespace
}  // namespace ordalux
