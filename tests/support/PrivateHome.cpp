// Every test process keeps to a temporary folder and a home folder of its own, whether ctest runs
// it or a developer runs the binary directly: the program's preferences and data, Qt's files and
// those of the servers a test starts (Openbox's log, the calendar service's cache) go there,
// never into the user's own home, and two processes of the suite never share one. Linked into
// every test binary; made before main and removed with everything in it at the end.
//
// The process's folder is <temp>/ordalux-tests-XXXXXX, and TMPDIR points into it, so every
// folder and file a test makes in the temporary folder (its runtime folder, its data homes, a
// server's configuration) lies inside it, and so do those of the test's child processes (a test
// process among them makes its own beside it).
// A process that ends normally removes it. One ended by a signal, whichever, has it removed at
// once by a small process it started before main: that one waits on a pipe only the test process
// (and what it forks) holds open, and removes the folder when the pipe closes. So no signal
// handler is needed, and every signal ends the process at once with its own status: a handler
// that cleaned up itself could hang for good (a fork from a handler that interrupted a thread
// inside the allocator). Where that remover was killed too (a whole session or container stopped
// at once), the next test process removes the folder: each process holds a lock on its folder
// for its life, so a folder whose lock can be taken is one whose owner has ended, in whatever pid
// namespace either of them runs (a pid, even with its start time, names a process only in its
// own).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/TemporaryFolder.h"

namespace {

constexpr const char* folderPrefix = "ordalux-tests-";

bool isTestFolder(const std::filesystem::path& folder) {
    return folder.filename().string().rfind(folderPrefix, 0) == 0;
}

// A folder made before folders were locked (ordalux-tests-<pid>-<start>; mkdtemp's part holds
// letters and digits only): whether its owner still runs cannot be told, as its pid may be
// another pid namespace's, so it is left alone.
bool madeWithoutLock(const std::filesystem::path& folder) {
    return folder.filename().string().find('-', std::string(folderPrefix).size()) != std::string::npos;
}

// The folder itself, opened to be locked; never through a symbolic link.
int openFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `folder` and everything in it. Another process may be removing it at the same time
// (the remover of its ended owner): what goes under one goes for both, and it is tried again.
void removeWhole(const std::filesystem::path& folder) {
    std::error_code error;
    for (int attempt = 0; attempt < 100 && std::filesystem::exists(folder, error); ++attempt)
        std::filesystem::remove_all(folder, error);
}

// Removes the folders of test processes that have ended from the temporary folder.
void removeFoldersOfEndedProcesses(const std::filesystem::path& temporary) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        if (!isTestFolder(entry.path()) || madeWithoutLock(entry.path())) continue;
        const int folder = openFolder(entry.path().c_str());
        if (folder < 0) continue;
        // Held by its owner for its life: taken, the owner has ended (or not yet locked the folder
        // it has just made: it finds it gone and makes another).
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) removeWhole(entry.path());
        ::close(folder);
    }
}

class PrivateTestFolders {
  public:
    PrivateTestFolders() {
        std::filesystem::path temporary = std::filesystem::temp_directory_path();
        // A test process started by another (a child on a desk of its own, a death test) puts its
        // folder beside its parent's, not inside: a bus's socket path inside must stay short.
        if (isTestFolder(temporary)) temporary = temporary.parent_path();
        removeFoldersOfEndedProcesses(temporary);
        makeLockedFolder(temporary);
        setenv("TMPDIR", path_.c_str(), 1);
        const std::filesystem::path home = ordalux::testsupport::makeTemporaryFolder("ordalux-home-");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
        startRemover();
    }
    ~PrivateTestFolders() {
        // A forked child that exits normally runs this too: only the process that made the
        // folder removes it.
        if (::getpid() != owner_) return;
        removeWhole(path_);
        ::close(lock_);
        // And those its own test processes left beside it (a death test's ends without clean-up).
        removeFoldersOfEndedProcesses(path_.parent_path());
    }
    PrivateTestFolders(const PrivateTestFolders&) = delete;
    PrivateTestFolders& operator=(const PrivateTestFolders&) = delete;

  private:
    // Makes the folder, held locked. Another test process's clean-up may take the lock of a
    // folder between its making and its locking here, and remove it: then another is made.
    void makeLockedFolder(const std::filesystem::path& temporary) {
        for (int attempt = 0;; ++attempt) {
            // No longer than this: sockets made inside it (a bus's) keep within their path's 108 bytes.
            std::string path = (temporary / (std::string(folderPrefix) + "XXXXXX")).string();
            if (::mkdtemp(path.data()) == nullptr)
                throw std::runtime_error("cannot create a temporary folder");
            const int folder = openFolder(path.c_str());
            struct stat locked {
            }, named{};
            if (folder >= 0 && ::flock(folder, LOCK_EX) == 0 && ::fstat(folder, &locked) == 0 &&
                ::lstat(path.c_str(), &named) == 0 && sameFile(locked, named)) {
                path_ = path;
                lock_ = folder;
                folder_ = locked;
                owner_ = ::getpid();
                return;
            }
            if (folder >= 0) ::close(folder);
            if (attempt == 100) throw std::runtime_error("cannot lock a temporary folder");
        }
    }

    // Starts the process that removes the folder once this one has ended, however it ended. It
    // is no child of this one (nor of its process tree, which ctest kills at a timeout) and in a
    // session of its own (Ctrl-C on the terminal, or a kill of the test's process group, reaches
    // the test alone), and holds none of the test's descriptors (ctest reads the test's output
    // until no process holds it). Without it, the next test process removes the folder.
    void startRemover() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return;
        // Everything it needs is made here: in the child, only async-signal-safe calls, as a
        // library may already have started a thread.
        removal_ = {"/bin/rm", "-rf", "--", path_.string()};
        for (std::size_t i = 0; i < removal_.size(); ++i) removalArgv_[i] = removal_[i].data();
        const pid_t starter = ::fork();
        if (starter == 0) {
            ::setsid();
            if (::fork() == 0) removeOnceEnded(pipe[0]);
            ::_exit(0);
        }
        ::close(pipe[0]);
        ending_ = pipe[1];
        if (starter > 0) ::waitpid(starter, nullptr, 0);
    }

    // The remover: waits until no process holds the pipe's other end, then removes the folder if
    // it is still this process's (one that ended normally removed it already). Never returns: it
    // becomes rm, or exits without the C++ run-time's clean-up (nor the leak checker's).
    [[noreturn]] void removeOnceEnded(int ended) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_IGN);
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(ended, 0);
        ::dup2(nothing, 1);
        ::dup2(nothing, 2);
        ::close_range(3, ~0U, 0);
        // Nor the test's working folder.
        if (::chdir("/") != 0) {
        }
        char byte;
        for (ssize_t n; (n = ::read(0, &byte, 1)) != 0;) {
            if (n < 0 && errno != EINTR) ::_exit(1);
        }
        const int folder = openFolder(removalArgv_[3]);
        struct stat now {};
        if (folder < 0 || ::fstat(folder, &now) != 0 || !sameFile(now, folder_)) ::_exit(0);
        ::execv(removalArgv_[0], removalArgv_);
        ::_exit(127);
    }

    std::filesystem::path path_;
    pid_t owner_ = 0;
    int lock_ = -1;
    struct stat folder_ {};
    // The pipe's end the remover waits on, held open for the process's life.
    int ending_ = -1;
    std::array<std::string, 4> removal_;
    char* removalArgv_[5] = {};
};

PrivateTestFolders privateTestFolders;

}  // namespace
