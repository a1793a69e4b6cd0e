// Each test process's own temporary folder and home (tests/support/PrivateHome.cpp): a process
// ended by a signal leaves nothing behind once the next test process has run, and a home named in
// the environment is never taken for the process's own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"
#include "support/TemporaryFolder.h"
#include "support/TestDataHome.h"

extern char** environ;

namespace ordalux::testsupport {
namespace {

namespace fs = std::filesystem;

// This binary run again, running one of the disabled tests below, with `environment` added to
// the test's own.
class TestProcess {
  public:
    TestProcess(const std::string& filter, const std::vector<std::string>& environment) {
        std::vector<std::string> args{fs::read_symlink("/proc/self/exe").string(),
                                      "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool replaced =
                std::any_of(environment.begin(), environment.end(), [&](const std::string& v) {
                    return entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
                });
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> argp, envp;
        for (auto& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // It waits on its input, which closes when this test ends, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~TestProcess() {
        ::close(in_);
        ::close(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    // The first line of its output that starts with `start`, without it; nothing once it ended
    // or after a minute (only a failure takes that long).
    std::optional<std::string> lineStartingWith(const std::string& start) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            for (auto nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
                const std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (line.rfind(start, 0) == 0) return line.substr(start.size());
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Ends it with `signal`; how it ended (its wait status).
    int killWith(int signal) {
        ::kill(pid_, signal);
        return wait();
    }
    // Lets it end (its input closes); how it ended.
    int finish() {
        ::close(in_);
        in_ = -1;
        return wait();
    }

  private:
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

std::string listing(const fs::path& folder) {
    std::string names;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        names += " " + fs::relative(entry.path(), folder).string();
    return names;
}

// A test process that has run: nothing of it is left in the temporary folder.
int runAnother(const fs::path& temporary) {
    TestProcess next("PrivateTestFoldersChild.DISABLED_RunsAndEnds", {"TMPDIR=" + temporary.string()});
    return next.finish();
}

class PrivateTestFoldersTest : public ::testing::TestWithParam<int> {};

TEST_P(PrivateTestFoldersTest, AProcessKilledLeavesNothingOnceTheNextHasRun) {
    const int signal = GetParam();
    const fs::path temporary = makeTemporaryFolder("ordalux-killed-");
    {
        TestProcess killed("PrivateTestFoldersChild.DISABLED_MakesItsFoldersAndWaits",
                           {"TMPDIR=" + temporary.string()});
        ASSERT_TRUE(killed.lineStartingWith("folders made"));
        ASSERT_FALSE(fs::is_empty(temporary));
        // A process still running keeps its folders while others start.
        EXPECT_EQ(runAnother(temporary), 0);
        ASSERT_FALSE(fs::is_empty(temporary)) << "the folders of a running test process were removed";

        const int status = killed.killWith(signal);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
    }
    EXPECT_EQ(runAnother(temporary), 0);
    EXPECT_TRUE(fs::is_empty(temporary)) << "left:" << listing(temporary);
    fs::remove_all(temporary);
}

INSTANTIATE_TEST_SUITE_P(Signals, PrivateTestFoldersTest,
                         ::testing::Values(SIGTERM, SIGKILL, SIGABRT, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A home handed down in the environment (as an earlier suite did to its children) is not the
// process's own: it makes a home of its own, and the one it found stays empty.
TEST(PrivateTestFoldersTest, AHomeNamedInTheEnvironmentIsLeftAlone) {
    const fs::path given = makeTemporaryFolder("ordalux-given-home-");
    {
        TestProcess child("PrivateTestFoldersChild.DISABLED_WritesIntoItsHome",
                          {"HOME=" + given.string(), "ORDALUX_TEST_HOME=" + given.string(),
                           "XDG_CONFIG_HOME=" + (given / ".config").string()});
        const auto home = child.lineStartingWith("home ");
        ASSERT_TRUE(home);
        EXPECT_NE(fs::path(*home), given);
        EXPECT_EQ(child.finish(), 0);
    }
    EXPECT_TRUE(fs::is_empty(given)) << "written into the given home:" << listing(given);
    fs::remove_all(given);
}

// Run by the tests above in processes of their own.
TEST(PrivateTestFoldersChild, DISABLED_MakesItsFoldersAndWaits) {
    PrivateRuntimeFolder runtime;
    TestDataHome data;
    std::ofstream(fs::path(std::getenv("HOME")) / "preferences.json") << "{}\n";
    std::ofstream(runtime.path() / "socket-stand-in") << "\n";
    std::cout << "folders made" << std::endl;
    // Until it is killed (or the test ends and its input closes).
    char ignored;
    while (::read(0, &ignored, 1) > 0) {
    }
}

TEST(PrivateTestFoldersChild, DISABLED_WritesIntoItsHome) {
    std::cout << "home " << std::getenv("HOME") << std::endl;
    std::ofstream(fs::path(std::getenv("HOME")) / "preferences.json") << "{}\n";
    fs::create_directories(fs::path(std::getenv("XDG_CONFIG_HOME")) / "openbox");
    std::ofstream(fs::path(std::getenv("XDG_CONFIG_HOME")) / "openbox" / "log") << "\n";
}

TEST(PrivateTestFoldersChild, DISABLED_RunsAndEnds) { SUCCEED(); }

}  // namespace
}  // namespace ordalux::testsupport
