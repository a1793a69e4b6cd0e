#include "compose/Composition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "app/install/InstallGuard.h"
#include "core/async/ManualMainLoop.h"
#include "core/store/SaveQueue.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimFileSystem.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/SimWorld.h"
#include "support/ComposeTestSupport.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

// A simulated desktop's files go to a folder of its own, which does not outlive the program.
TEST(CompositionTest, TheSimulatedDesktopsTemporaryFolderIsRemovedWhenTheProgramEnds) {
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimWallClock wallClock(loop, CalendarZone::current());
    const Composition::Options options = composetest::wholeProgram(Backend::simulated, &wallClock);
    std::string error;
    auto program = Composition::make(loop, options, &error);
    ASSERT_NE(program, nullptr) << error;
    const std::filesystem::path folder = program->dataHome().parent_path();
    EXPECT_EQ(folder.filename().string().rfind("ordalux-simulated-", 0), 0u) << folder;
    EXPECT_EQ(&program->installedApplications(), &program->world()->installedApplications());
    program->launch();
    loop.advanceSeconds(1);
    std::ofstream(program->dataHome() / "extra.json") << "{}";
    ASSERT_TRUE(std::filesystem::exists(folder));

    // A save still on its way when the program ends: it lands before the folder goes, not
    // during its removal (where it kept the folder).
    struct Ending {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
    };
    auto ending = std::make_shared<Ending>();
    program->keep(std::shared_ptr<void>(nullptr, [ending](void*) {
        std::lock_guard lock(ending->mutex);
        ending->started = true;
        ending->changed.notify_all();
    }));
    auto saved = std::make_shared<std::atomic<bool>>(false);
    SaveQueue::shared().enqueue("late.json", [ending, saved, file = program->dataHome() / "late.json"] {
        std::unique_lock lock(ending->mutex);
        ending->changed.wait_for(lock, std::chrono::seconds(30), [&] { return ending->started; });
        lock.unlock();
        std::ofstream(file) << "{}";
        *saved = true;
    });
    program.reset();
    EXPECT_TRUE(*saved);
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// The move-to-Applications guard runs on the simulated machine, over its files in memory: from
// the Applications folder the program starts at once; from elsewhere it asks, and a move ends
// the launch before anything else starts.
TEST(CompositionTest, TheSimulatedMachineRunsTheMoveToApplicationsGuard) {
    struct Case {
        const char* name;
        std::string bundle;
        std::optional<std::size_t> answer;  // the button pressed; nothing: no prompt expected
        bool moved;
    };
    const std::string downloads = std::string(Composition::simulatedHome) + "/Downloads/Ordalux.app";
    const Case cases[] = {
        {"from Applications", "/Applications/Ordalux.app", std::nullopt, false},
        {"from the home folder's Applications",
         std::string(Composition::simulatedHome) + "/Applications/Ordalux.app", std::nullopt, false},
        {"not now", downloads, 1, false},
        {"move and relaunch", downloads, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDataHome home;
        ManualMainLoop loop;
        SimWallClock wallClock(loop, CalendarZone::current());
        Composition::Options options = composetest::wholeProgram(Backend::headless, &wallClock);
        options.simulatedBundlePath = c.bundle;
        std::string error;
        auto program = Composition::make(loop, options, &error);
        ASSERT_NE(program, nullptr) << error;
        SimAlerts* alerts = program->simulatedAlerts();
        ASSERT_NE(alerts, nullptr);
        if (c.answer) alerts->answer(AlertResponse{.button = *c.answer, .suppressionChecked = false});
        program->launch();
        loop.advanceSeconds(1);

        ASSERT_EQ(alerts->shown().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(alerts->shown()[0].alert.message, "Move Ordalux to your Applications folder?");
            EXPECT_EQ(alerts->shown()[0].alert.suppressionTitle,
                      std::optional<std::string>("Don't ask again"));
        }
        SimFileSystem* files = program->simulatedFiles();
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->bundleVersion(InstallGuard::Locations{}.target).has_value(),
                  c.moved || c.bundle == InstallGuard::Locations{}.target);
        EXPECT_EQ(program->simulatedProcesses()->runs().size(), c.moved ? 1u : 0u);
        // A moved program starts nothing else: it is relaunched from its new place.
        EXPECT_EQ(program->delegate().controller() == nullptr, c.moved);
    }
}

}  // namespace
}  // namespace ordalux
