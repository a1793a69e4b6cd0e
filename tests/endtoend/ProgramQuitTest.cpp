// The whole program quits while `ordalux action` calls are in flight on a private session bus,
// as at a logout while a script runs them, or floods the program with them: the program is built
// as main.cpp builds it (here on the simulated desktop and the virtual clock) and taken apart as
// main.cpp does once its event loop has returned.

#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ActionFlood.h"
#include "app/controller/AppController.h"
#include "cli/ActionCommand.h"
#include "compose/Composition.h"
#include "core/async/ManualMainLoop.h"
#include "core/store/SceneStore.h"
#include "platform/linux/DBusActionService.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/ComposeTestSupport.h"
#include "support/PrivateSessionBus.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using testsupport::PrivateSessionBus;

constexpr const char* quitAnswer = "Ordalux quit before it could answer.\n";
constexpr const char* noOwnerAnswer = "Ordalux isn't running in this session.\n";
// The bus's own answer to a call the program had not read when it went.
constexpr const char* unreadAnswer = "ordalux action: org.freedesktop.DBus.Error.NoReply: ";

// `ordalux action …` runs, one after another, in a thread of their own, as a script would run
// them, until one fails or `turns` have run.
struct Client {
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::vector<std::string> saved;  // the scenes whose save was answered as saved
    std::string lastFailure;
    int lastStatus = ActionCommand::succeeded;
};

// The whole program as main.cpp builds it, serving the actions, launched and settled.
std::unique_ptr<Composition> launchProgram(ManualMainLoop& loop, SimWallClock& wallClock,
                                           const testsupport::TestDataHome& home, std::string* error) {
    Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock);
    options.servesActions = true;
    options.dataHome = home.dataDir().parent_path();
    auto program = Composition::make(loop, options, error);
    if (!program) return nullptr;
    program->launch();
    loop.advanceSeconds(3);
    return program;
}

// One turn of the program reads the bus and runs what is due now, until `done` holds: no time
// passes on its clock, so whatever waits on the clock stays in flight.
bool pumpProgramUntil(DBusActionService& service, ManualMainLoop& loop, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        pollfd readable{service.descriptor(), POLLIN, 0};
        poll(&readable, 1, 5);
        service.processPending();
        loop.runUntilIdle();
    }
    return done();
}

// The names of the scenes on disk.
std::vector<std::string> storedSceneNames() {
    JSONStoreOptions readOnly;
    readOnly.readOnly = true;
    std::vector<std::string> stored;
    for (const SceneRecord& record : SceneStore::make(readOnly)->allScenes()) stored.push_back(record.name);
    return stored;
}

void runClient(Client& client, const std::function<std::vector<std::string>(int)>& command, int turns) {
    client.thread = std::thread([&client, command, turns] {
        for (int turn = 0; turn < turns; ++turn) {
            const std::vector<std::string> args = command(turn);
            std::ostringstream out, err;
            client.lastStatus = ActionCommand::run(args, out, err);
            if (client.lastStatus != ActionCommand::succeeded) {
                client.lastFailure = err.str();
                break;
            }
            if (args[0] == "save" && out.str() == "Saved " + args[1] + "\n") client.saved.push_back(args[1]);
            ++client.answered;
        }
        client.done = true;
    });
}

TEST(ProgramQuitTest, CallsInFlightAreAnsweredWithTheQuitAndEveryAcknowledgedSaveIsOnDisk) {
    auto& bus = PrivateSessionBus::shared();
    if (!bus.available()) GTEST_SKIP() << "no private session bus: " << bus.problem();
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock wallClock(loop, CalendarZone::current());
    std::string error;
    auto program = launchProgram(loop, wallClock, home, &error);
    ASSERT_NE(program, nullptr) << error;
    DBusActionService* service = program->actionService();
    ASSERT_NE(service, nullptr);
    AppController* controller = program->delegate().controller().get();
    ASSERT_NE(controller, nullptr);

    std::vector<std::unique_ptr<Client>> clients;
    // However the test ends, no client thread is left running: with the program gone, a
    // client's next call fails at once.
    struct Joiner {
        std::unique_ptr<Composition>& program;
        std::vector<std::unique_ptr<Client>>& clients;
        ~Joiner() {
            program.reset();
            for (auto& client : clients)
                if (client->thread.joinable()) client->thread.join();
        }
    } joiner{program, clients};
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return pumpProgramUntil(*service, loop, done);
    };
    const auto start = [&](std::function<std::vector<std::string>(int)> command, int turns) -> Client& {
        clients.push_back(std::make_unique<Client>());
        runClient(*clients.back(), command, turns);
        return *clients.back();
    };

    Client& focus = start([](int) { return std::vector<std::string>{"save", "Focus"}; }, 1);
    ASSERT_TRUE(pumpUntil([&] { return focus.done.load(); }));
    ASSERT_EQ(focus.saved, std::vector<std::string>{"Focus"}) << focus.lastFailure;
    // A full-screen window that is not the scene's: applying the scene waits for it to leave
    // full screen, which takes time on the program's clock.
    auto& scenes = controller->scenes();
    ASSERT_EQ(scenes.allScenes().size(), 1u);
    SceneRecord scene = scenes.allScenes().front();
    scene.hidesOtherApps = true;
    ASSERT_TRUE(scenes.update(scene));
    program->world()
        ->app("com.example.video", "Video")
        .window("Movie", Rect::make(0, 0, 1512, 982))
        .fullScreen()
        .fullScreenTransition(0.6);

    Client& apply = start([](int) { return std::vector<std::string>{"apply", "Focus"}; }, 1);
    ASSERT_TRUE(pumpUntil([&] { return controller->applyCount() == 1; })) << apply.lastFailure;
    // Seven scripts save scene after scene meanwhile (a few each: every save writes the whole
    // file, which a sanitizer run pays dearly for).
    for (int i = 1; i <= 7; ++i)
        start(
            [i](int turn) {
                return std::vector<std::string>{"save",
                                                "Client " + std::to_string(i) + " #" + std::to_string(turn)};
            },
            5);
    ASSERT_TRUE(pumpUntil([&] {
        int answered = 0;
        for (std::size_t i = 2; i < clients.size(); ++i) answered += clients[i]->answered;
        return answered >= 7;
    }));
    // The last calls read are not handed over yet when the quit comes.
    pollfd readable{service->descriptor(), POLLIN, 0};
    poll(&readable, 1, 100);
    service->processPending();

    // The quit, as main.cpp has it once the event loop returns: the application's about-to-quit,
    // then the program goes, and the loop after it.
    EXPECT_FALSE(apply.done.load());
    program->delegate().willTerminate();
    program.reset();
    EXPECT_EQ(loop.liveTaskCount(), 0u) << "the loop still holds tasks of the program that went";

    for (auto& client : clients) client->thread.join();
    EXPECT_EQ(apply.lastStatus, ActionCommand::failed);
    EXPECT_EQ(apply.lastFailure, quitAnswer);
    std::vector<std::string> acknowledged{"Focus"};
    for (std::size_t i = 2; i < clients.size(); ++i) {
        const Client& client = *clients[i];
        acknowledged.insert(acknowledged.end(), client.saved.begin(), client.saved.end());
        if (client.lastStatus == ActionCommand::succeeded) continue;  // all its saves done before
        EXPECT_TRUE(client.lastFailure == quitAnswer || client.lastFailure == noOwnerAnswer ||
                    client.lastFailure.rfind(unreadAnswer, 0) == 0)
            << client.lastFailure;
    }

    // Every save that was answered as saved is on disk.
    const std::vector<std::string> stored = storedSceneNames();
    for (const std::string& name : acknowledged)
        EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end()) << name << " is not on disk";
}

// The program quits during a flood (a script sent its calls without waiting for answers) while
// the bus, swamped, takes none of the program's answers: the quit ends all the same, after a
// bounded wait for the bus instead of whenever the bus takes them, and every save whose answer
// reached the script is on disk.
TEST(ProgramQuitTest, AQuitDuringAFloodEndsWithoutWaitingForTheBusAndEveryAcknowledgedSaveIsOnDisk) {
    auto& bus = PrivateSessionBus::shared();
    if (!bus.available()) GTEST_SKIP() << "no private session bus: " << bus.problem();
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock wallClock(loop, CalendarZone::current());
    std::string error;
    auto program = launchProgram(loop, wallClock, home, &error);
    ASSERT_NE(program, nullptr) << error;
    DBusActionService* service = program->actionService();
    ASSERT_NE(service, nullptr);

    // The first calls save scenes (a few: every save writes the whole file), the rest list them.
    // The whole flood is in the bus before the program reads its first call.
    constexpr int calls = 2000;
    testsupport::ActionFlood flood(calls, [](int i) { return i < 10 ? "Flood #" + std::to_string(i) : ""; });
    // However the test ends, the bus goes on before the flood's thread is joined.
    struct Resume {
        PrivateSessionBus& bus;
        ~Resume() { bus.resume(); }
    } resume{bus};
    ASSERT_GT(flood.waitUntilPassedOn(service->descriptor()), 0);

    // From here the bus takes nothing, so the program's answers back up (a small socket buffer:
    // a few of them fill it).
    bus.pause();
    const int small = 4096;
    setsockopt(service->descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    int turns = 0;
    pumpProgramUntil(*service, loop, [&] { return ++turns > 20; });

    // The quit, as main.cpp has it. Should it wait for the bus, far beyond its bound, a watchdog
    // lets the bus go on so that the test ends and says so.
    program->delegate().willTerminate();
    std::promise<void> gone;
    std::atomic<bool> waitedForTheBus{false};
    std::thread watchdog([&, ended = gone.get_future()] {
        if (ended.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            waitedForTheBus = true;
            bus.resume();
        }
    });
    program.reset();
    gone.set_value();
    watchdog.join();
    EXPECT_FALSE(waitedForTheBus) << "the quit waited until the bus took the program's answers";
    EXPECT_EQ(loop.liveTaskCount(), 0u) << "the loop still holds tasks of the program that went";

    // The bus fails the calls left: those the program had not read, and the answers it dropped.
    bus.resume();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!flood.done() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(flood.done()) << "the flood's calls were never failed";
    int failed = 0;
    for (const auto& [name, count] : flood.failures()) {
        EXPECT_TRUE(name == "org.ordalux.Actions.Error.Quit" || name == "org.freedesktop.DBus.Error.NoReply")
            << name;
        failed += count;
    }
    EXPECT_EQ(flood.answered() + failed, calls);

    const std::vector<std::string> stored = storedSceneNames();
    for (const std::string& name : flood.acknowledged())
        EXPECT_NE(std::find(stored.begin(), stored.end(), name), stored.end()) << name << " is not on disk";
}

}  // namespace
}  // namespace ordalux
