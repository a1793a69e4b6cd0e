// Every test process keeps to a temporary folder and a home folder of its own, whether ctest runs
// it or a developer runs the binary directly: the program's preferences and data, Qt's files and
// those of the servers a test starts (Openbox's log, the calendar service's cache) go there,
// never into the user's own home, and two processes of the suite never share one. Linked into
// every test binary; made before main and removed with everything in it at the end.
//
// The process's folder is <temp>/ordalux-tests-<pid>-<start>, and TMPDIR points into it,
// so every folder and file a test makes in the temporary folder (its runtime folder, its data
// homes, a server's configuration) lies inside it, and so do those of the test's child processes
// (a test process among them makes its own beside it).
// A process ended by SIGTERM, SIGINT or SIGABRT removes it as it ends; one ended by SIGKILL (as
// ctest ends one past its time) cannot, so each test process removes, as it starts, the folders
// of processes that are gone (the pid and its start time no longer match a live process), and
// again as it ends.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "support/TemporaryFolder.h"

namespace {

constexpr const char* folderPrefix = "ordalux-tests-";
constexpr int cleanedSignals[] = {SIGTERM, SIGINT, SIGABRT};

// When the process started, in clock ticks since boot: with the pid, it names one process for
// good (a pid is used again, its start time is not).
std::optional<unsigned long long> startTimeOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command's name, in parentheses, may hold spaces: the fields count from its end.
    const auto end = text.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    for (int i = 3; i < 22 && (fields >> field); ++i) {
    }
    unsigned long long start = 0;
    if (!(fields >> start)) return std::nullopt;
    return start;
}

// The process whose folder this is (ordalux-tests-<pid>-<start>): its pid and start time.
std::optional<std::pair<pid_t, unsigned long long>> ownerOf(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    if (name.rfind(folderPrefix, 0) != 0) return std::nullopt;
    unsigned long long pid = 0, start = 0;
    char separator = 0;
    std::istringstream parts(name.substr(std::string(folderPrefix).size()));
    if (!(parts >> pid >> separator >> start) || separator != '-' || !parts.eof()) return std::nullopt;
    return std::make_pair(static_cast<pid_t>(pid), start);
}

// Removes the folders of test processes that are gone from the temporary folder.
void removeFoldersOfEndedProcesses(const std::filesystem::path& temporary) {
    // Without /proc no process can be told alive: none is taken for ended.
    if (!startTimeOf(::getpid())) return;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        const auto owner = ownerOf(entry.path());
        if (!owner || startTimeOf(owner->first) == owner->second) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

class PrivateTestFolders {
  public:
    PrivateTestFolders() {
        std::filesystem::path temporary = std::filesystem::temp_directory_path();
        // A test process started by another (a child on a desk of its own, a death test) puts its
        // folder beside its parent's, not inside: a bus's socket path inside must stay short.
        if (ownerOf(temporary)) temporary = temporary.parent_path();
        removeFoldersOfEndedProcesses(temporary);
        owner_ = ::getpid();
        // No random part: the pid and start time name it alone, and sockets made inside it (a
        // bus's) keep within their path's 108 bytes.
        path_ = temporary / (std::string(folderPrefix) + std::to_string(owner_) + "-" +
                             std::to_string(startTimeOf(owner_).value_or(0)));
        if (::mkdir(path_.c_str(), 0700) != 0) throw std::runtime_error("cannot create a temporary folder");
        setenv("TMPDIR", path_.c_str(), 1);
        const std::filesystem::path home = ordalux::testsupport::makeTemporaryFolder("ordalux-home-");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
        removal_ = {"/bin/rm", "-rf", "--", path_.string()};
        for (std::size_t i = 0; i < removal_.size(); ++i) removalArgv_[i] = removal_[i].data();
        active_ = this;
        for (int signal : cleanedSignals) {
            struct sigaction action {};
            action.sa_handler = &PrivateTestFolders::removeOnSignal;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    }
    ~PrivateTestFolders() {
        active_ = nullptr;
        // A forked child that exits normally runs this too: only the process that made the
        // folder removes it.
        if (::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        // And those its own test processes left beside it (a death test's ends without clean-up).
        removeFoldersOfEndedProcesses(path_.parent_path());
    }
    PrivateTestFolders(const PrivateTestFolders&) = delete;
    PrivateTestFolders& operator=(const PrivateTestFolders&) = delete;

  private:
    // Only async-signal-safe calls: the folder is removed by rm in a child process, then the
    // signal does what it would have done.
    static void removeOnSignal(int signal) {
        const PrivateTestFolders* folders = active_;
        if (folders && ::getpid() == folders->owner_) {
            const pid_t remover = ::fork();
            if (remover == 0) {
                ::execv(folders->removalArgv_[0], folders->removalArgv_);
                ::_exit(127);
            }
            int status = 0;
            if (remover > 0) ::waitpid(remover, &status, 0);
        }
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }

    static inline PrivateTestFolders* active_ = nullptr;
    std::filesystem::path path_;
    pid_t owner_ = 0;
    std::array<std::string, 4> removal_;
    char* removalArgv_[5] = {};
};

PrivateTestFolders privateTestFolders;

}  // namespace
