#include "compose/Composition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/async/ManualMainLoop.h"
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
    program.reset();
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

}  // namespace
}  // namespace ordalux
