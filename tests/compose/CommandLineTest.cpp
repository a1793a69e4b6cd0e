#include "compose/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordalux {
namespace {

using Kind = CommandLine::Request::Kind;

struct LineCase {
    std::vector<std::string> args;
    Kind kind;
    bool simulated;
    std::string problem;
};

TEST(CommandLineTest, RunsHelpsHandsOverActionsAndRefusesWhatItDoesNotKnow) {
    const std::vector<LineCase> cases = {
        {{}, Kind::run, false, ""},
        {{"--simulated"}, Kind::run, true, ""},
        {{"--help"}, Kind::help, false, ""},
        {{"--simulated", "-h"}, Kind::help, true, ""},
        {{"action", "scenes"}, Kind::action, false, ""},
        {{"action"}, Kind::action, false, ""},
        // A mistyped option must not start the program some other way.
        {{"--simulatd"}, Kind::misuse, false, "unknown option \"--simulatd\""},
        {{"--simulated", "-x"}, Kind::misuse, true, "unknown option \"-x\""},
        {{"scenes"}, Kind::misuse, false, "unexpected argument \"scenes\""},
        {{"--simulated", "action"}, Kind::misuse, true, "unexpected argument \"action\""},
    };
    for (const auto& c : cases) {
        const auto request = CommandLine::parse(c.args);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(request.kind, c.kind) << line;
        EXPECT_EQ(request.simulated, c.simulated) << line;
        EXPECT_EQ(request.problem, c.problem) << line;
    }
}

TEST(CommandLineTest, TheUsageNamesBothFormsOfTheCommand) {
    const std::string usage(CommandLine::usage());
    EXPECT_EQ(usage.rfind("usage: ordalux [--simulated]\n       ordalux action <verb> [arguments]\n", 0), 0u)
        << usage;
}

TEST(CommandLineTest, QtsNoticesAboutTheRuntimeFolderAreQuietInEveryModeAndOffscreenOnesOnlyOffscreen) {
    const std::string runtime = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'";
    const std::string raise = "This plugin does not support raise()";
    for (bool offscreen : {false, true}) {
        EXPECT_TRUE(CommandLine::isQuietQtNotice(true, runtime, offscreen));
        EXPECT_FALSE(CommandLine::isQuietQtNotice(false, runtime, offscreen)) << "only as a warning";
        EXPECT_FALSE(CommandLine::isQuietQtNotice(true, "QXcbConnection: XCB error: 3", offscreen));
    }
    EXPECT_TRUE(CommandLine::isQuietQtNotice(true, raise, true));
    EXPECT_FALSE(CommandLine::isQuietQtNotice(true, raise, false));
}

}  // namespace
}  // namespace ordalux
