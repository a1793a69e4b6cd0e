// Every test process keeps to a home folder of its own, whether ctest runs it or a developer runs
// the binary directly: the program's preferences and data, Qt's files and those of the servers a
// test starts (Openbox's log, the calendar service's cache) go there, never into the user's own
// home, and two processes of the suite never share one. Linked into every test binary; made
// before main and removed with everything in it at the end.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "support/TemporaryFolder.h"

namespace {

// A test's child process (a copy of the binary run on a desk of its own, a server) is handed its
// parent's home through the environment and keeps to it.
constexpr const char* handedDownHome = "ORDALUX_TEST_HOME";

class PrivateTestHome {
  public:
    PrivateTestHome() {
        if (std::getenv(handedDownHome) != nullptr) return;
        path_ = ordalux::testsupport::makeTemporaryFolder("ordalux-home-");
        owner_ = ::getpid();
        setenv(handedDownHome, path_.c_str(), 1);
        setenv("HOME", path_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path_ / ".local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (path_ / ".cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (path_ / ".local/state").c_str(), 1);
    }
    ~PrivateTestHome() {
        // A forked child that exits normally runs this too: only the process that made the
        // folder removes it.
        if (path_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateTestHome(const PrivateTestHome&) = delete;
    PrivateTestHome& operator=(const PrivateTestHome&) = delete;

  private:
    std::filesystem::path path_;
    pid_t owner_ = 0;
};

const PrivateTestHome privateTestHome;

}  // namespace
