// Each test process's own temporary folder and home (tests/support/PrivateHome.cpp): a process
// ended by a signal ends at once, with that signal, and leaves nothing behind once the next test
// process has run; a live one's folders stay, whatever pid namespace the next runs in; a home named
// in the environment is never taken for the process's own.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"
#include "support/TemporaryFolder.h"
#include "support/TestDataHome.h"

extern char** environ;

namespace ordalux::testsupport {
namespace {

namespace fs = std::filesystem;

// A descriptor that becomes readable when the process `pid` ends (glibc 2.36's declaration of it
// cannot be linked from C++).
int pidfdOf(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// This binary run again, running one of the disabled tests below, with `environment` added to
// the test's own; through `launcher` (a command found on PATH, taking the command line after its
// own arguments) when one is given.
class TestProcess {
  public:
    TestProcess(const std::string& filter, const std::vector<std::string>& environment,
                const std::vector<std::string>& launcher = {}) {
        std::vector<std::string> args = launcher;
        args.insert(args.end(), {fs::read_symlink("/proc/self/exe").string(),
                                 "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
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
            ::execvpe(argp[0], argp.data(), envp.data());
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
    pid_t pid() const { return pid_; }
    void signal(int signal) { ::kill(pid_, signal); }
    // Writes `byte` to its input.
    bool send(char byte) { return ::write(in_, &byte, 1) == 1; }
    // How it ended, if it has ended within `limit`.
    std::optional<int> endsWithin(std::chrono::milliseconds limit) {
        const int process = pidfdOf(pid_);
        if (process < 0) return std::nullopt;
        pollfd ended{process, POLLIN, 0};
        const bool inTime = ::poll(&ended, 1, static_cast<int>(limit.count())) == 1;
        ::close(process);
        if (!inTime) return std::nullopt;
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

// Whether `folder` is empty within `limit`, watched as its entries go.
bool emptiedWithin(const fs::path& folder, std::chrono::seconds limit) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_DELETE | IN_MOVED_FROM) < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool empty = fs::is_empty(folder);
    while (!empty) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd changed{watch, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&changed, 1, static_cast<int>(left.count())) != 1) break;
        char events[4096];
        if (::read(watch, events, sizeof events) <= 0) break;
        empty = fs::is_empty(folder);
    }
    ::close(watch);
    return empty;
}

// The processes, other than this one, that started with `entry` in their environment.
std::vector<pid_t> processesStartedWith(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == ::getpid())
            continue;
        std::ifstream file(process.path() / "environ");
        const std::string environment((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        if (('\0' + environment).find('\0' + entry + '\0') != std::string::npos)
            found.push_back(std::stoi(name));
    }
    return found;
}

// The pipes a process holds open.
std::vector<std::string> pipesOf(pid_t pid) {
    std::vector<std::string> pipes;
    std::error_code error;
    for (const auto& descriptor : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(descriptor.path(), error).string();
        if (!error && target.rfind("pipe:", 0) == 0) pipes.push_back(target);
    }
    return pipes;
}

// The processes that remove `owner`'s folders once it has ended: among those started with
// `entry`, the ones waiting on a pipe `owner` holds (another that started with it may still be
// ending: the remover of a test process that has just ended, or its rm).
std::vector<pid_t> removersOf(pid_t owner, const std::string& entry) {
    const std::vector<std::string> held = pipesOf(owner);
    std::vector<pid_t> removers;
    for (pid_t process : processesStartedWith(entry)) {
        std::error_code error;
        const auto waitsOn = fs::read_symlink("/proc/" + std::to_string(process) + "/fd/0", error).string();
        if (!error && process != owner && std::find(held.begin(), held.end(), waitsOn) != held.end())
            removers.push_back(process);
    }
    return removers;
}

// Kills the process `pid` (not a child of this one) and waits until it is gone.
bool killAndAwait(pid_t pid) {
    const int process = pidfdOf(pid);
    if (process < 0) return false;
    ::syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
    pollfd ended{process, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, 60'000) == 1;
    ::close(process);
    return gone;
}

// A test process that has run: nothing of it is left in the temporary folder.
int runAnother(const fs::path& temporary) {
    TestProcess next("PrivateTestFoldersChild.DISABLED_RunsAndEnds", {"TMPDIR=" + temporary.string()});
    return next.finish();
}

// How a test process is killed: by `signal`, alone or (as when a whole session or container is
// stopped at once) with the process that removes its folders when it ends.
struct Killing {
    int signal;
    bool removerToo;
};

void PrintTo(const Killing& killing, std::ostream* out) {
    *out << sigabbrev_np(killing.signal) << (killing.removerToo ? " with its remover" : "");
}

class PrivateTestFoldersTest : public ::testing::TestWithParam<Killing> {};

TEST_P(PrivateTestFoldersTest, AProcessKilledLeavesNothingOnceTheNextHasRun) {
    const Killing killing = GetParam();
    const fs::path temporary = makeTemporaryFolder("ordalux-killed-");
    {
        TestProcess killed("PrivateTestFoldersChild.DISABLED_MakesItsFoldersAndWaits",
                           {"TMPDIR=" + temporary.string()});
        ASSERT_TRUE(killed.lineStartingWith("folders made"));
        ASSERT_FALSE(fs::is_empty(temporary));
        // A process still running keeps its folders while others start.
        EXPECT_EQ(runAnother(temporary), 0);
        ASSERT_FALSE(fs::is_empty(temporary)) << "the folders of a running test process were removed";

        if (killing.removerToo) {
            const std::vector<pid_t> remover = removersOf(killed.pid(), "TMPDIR=" + temporary.string());
            ASSERT_EQ(remover.size(), 1u);
            ASSERT_TRUE(killAndAwait(remover.front()));
        }
        const int status = killed.killWith(killing.signal);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), killing.signal);
    }
    EXPECT_EQ(runAnother(temporary), 0);
    EXPECT_TRUE(fs::is_empty(temporary)) << "left:" << listing(temporary);
    fs::remove_all(temporary);
}

INSTANTIATE_TEST_SUITE_P(Signals, PrivateTestFoldersTest,
                         ::testing::Values(Killing{SIGTERM, false}, Killing{SIGKILL, false},
                                           Killing{SIGABRT, false}, Killing{SIGINT, false},
                                           Killing{SIGKILL, true}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.removerToo ? "WithItsRemover" : "");
                         });

// How a stand-in test process with threads in the allocator ends: a signal from outside, or the C
// library's abort on a double free in one of its threads (which holds the allocator's lock then).
struct Ending {
    const char* name;
    int signal;
    bool fromOutside;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class ATestProcessWithThreadsTest : public ::testing::TestWithParam<Ending> {};

// Ends at once, with its signal's status, and its folders go without waiting for the next test
// process. A process whose signal handler forks hangs for good when the signal comes while the
// handling thread holds the allocator's lock (this stand-in, ended by SIGTERM, in about half the
// rounds; on a double free, always): ten rounds, so that a hang is never missed.
TEST_P(ATestProcessWithThreadsTest, EndsAtOnceWithItsSignalAndItsFoldersGo) {
    const Ending ending = GetParam();
    const fs::path temporary = makeTemporaryFolder("ordalux-threads-");
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The address sanitizer, where it stands in for the C library's allocator, ends a double free
    // with an abort too (its report unsymbolized: that may take longer than the end it times).
    const std::string abortOnError =
        "ASAN_OPTIONS=" + std::string(sanitizer ? sanitizer : "") + ":abort_on_error=1:symbolize=0";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TestProcess standIn("PrivateTestFoldersChild.DISABLED_AllocatesInFourThreads",
                            {"TMPDIR=" + temporary.string(), abortOnError});
        ASSERT_TRUE(standIn.lineStartingWith("allocating"));
        if (ending.fromOutside) {
            standIn.signal(ending.signal);
        } else {
            ASSERT_TRUE(standIn.send('x'));
        }
        const auto status = standIn.endsWithin(std::chrono::seconds(1));
        ASSERT_TRUE(status) << "still running a second later";
        ASSERT_TRUE(WIFSIGNALED(*status)) << "ended with status " << *status;
        EXPECT_EQ(WTERMSIG(*status), ending.signal);
        ASSERT_TRUE(emptiedWithin(temporary, std::chrono::seconds(60))) << "left:" << listing(temporary);
    }
    fs::remove_all(temporary);
}

INSTANTIATE_TEST_SUITE_P(Endings, ATestProcessWithThreadsTest,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM, true},
                                           Ending{"DoubleFreeOnAThread", SIGABRT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A test process in a pid namespace of its own (where no other test process shows in /proc, and a
// pid may name another process than here) leaves a live one's folders alone. Run as root, as CI
// does, or in a user namespace of its own.
TEST(PrivateTestFoldersTest, AProcessInAnotherPidNamespaceLeavesALiveOnesFolders) {
    const fs::path temporary = makeTemporaryFolder("ordalux-namespace-");
    {
        TestProcess live("PrivateTestFoldersChild.DISABLED_MakesItsFoldersAndWaits",
                         {"TMPDIR=" + temporary.string()});
        ASSERT_TRUE(live.lineStartingWith("folders made"));
        const std::string made = listing(temporary);
        std::vector<std::string> unshare{"unshare", "--pid", "--fork", "--mount-proc"};
        if (::geteuid() != 0) unshare.push_back("--map-root-user");
        TestProcess other("PrivateTestFoldersChild.DISABLED_RunsAndEnds", {"TMPDIR=" + temporary.string()},
                          unshare);
        ASSERT_EQ(other.finish(), 0) << "no test process ran in a pid namespace of its own: unshare "
                                        "(util-linux) is missing or the namespace was refused";
        EXPECT_EQ(listing(temporary), made) << "the folders of a running test process were changed";
        EXPECT_EQ(live.finish(), 0);
    }
    EXPECT_TRUE(fs::is_empty(temporary)) << "left:" << listing(temporary);
    fs::remove_all(temporary);
}

// A folder made before each owner held a lock on its folder (ordalux-tests-<pid>-<start>, as a test
// binary built before then still makes): whether its owner runs cannot be told, since its pid may
// be another pid namespace's, so it is left alone.
TEST(PrivateTestFoldersTest, AFolderWithoutItsOwnersLockIsLeftAlone) {
    const fs::path temporary = makeTemporaryFolder("ordalux-unlocked-");
    // No process has this pid here (above any pid_max).
    const fs::path unlocked = temporary / "ordalux-tests-999999999-1";
    fs::create_directories(unlocked / "home");
    EXPECT_EQ(runAnother(temporary), 0);
    EXPECT_TRUE(fs::exists(unlocked / "home"));
    fs::remove_all(temporary);
}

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

// Four threads taking and giving back blocks too large for a thread's own cache, so most of their
// time is spent in the allocator with its lock held, until the process is ended; a byte on its
// input has one of them free a block twice.
TEST(PrivateTestFoldersChild, DISABLED_AllocatesInFourThreads) {
    // No core file: the test leaves no files, and writing one would only slow the end it times.
    ::prctl(PR_SET_DUMPABLE, 0);
    std::atomic<bool> freeTwice{false};
    std::atomic<int> allocating{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, first = t == 0] {
            for (std::size_t i = 0;; ++i) {
                // Through a volatile: the compiler does not drop the pair.
                void* volatile block = std::malloc(96 * 1024 + i % 4096);
                std::free(block);
                if (i == 1000) ++allocating;
                if (first && freeTwice) {
                    void* volatile twice = std::malloc(64 * 1024);
                    std::free(twice);
                    std::free(twice);
                }
            }
        });
    }
    // A signal for the process then goes to one of the allocating threads, as it does when the
    // main thread is busy.
    sigset_t terminations;
    sigemptyset(&terminations);
    sigaddset(&terminations, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terminations, nullptr);
    while (allocating < 4) std::this_thread::yield();
    std::cout << "allocating" << std::endl;
    char byte;
    if (::read(0, &byte, 1) == 1) freeTwice = true;
    for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace ordalux::testsupport
