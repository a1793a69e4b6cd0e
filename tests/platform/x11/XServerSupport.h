#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordalux::x11test {

// A child process started for a test. Killed (and reaped) when the object goes: asked with
// SIGTERM, and killed outright when it has not ended after `stopGrace`.
class Child {
  public:
    // Starts `argv` with DISPLAY set to `display` (never the developer's own); its standard
    // input and output are pipes when `pipes` is set. The child dies with the test process.
    static std::unique_ptr<Child> start(const std::vector<std::string>& argv, const std::string& display,
                                        bool pipes, int keepFd = -1);
    ~Child();
    static constexpr std::chrono::seconds stopGrace{5};
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // One line of its output (without the line feed); nothing at the end or after `timeout`.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Closes its input (the test client's signal to quit) and waits for it.
    void finish();
    // Waits for it to end; its exit status (-1 when it did not exit normally).
    int waitExit();

  private:
    Child() = default;

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

// Runs a command to its end with DISPLAY set; its exit status (-1 when it could not run).
int run(const std::vector<std::string>& argv, const std::string& display);

// How long a server and its window manager are given to come up, and a test client to show its
// windows: only a failure reaches it, so it is as long as the busiest machine needs (at a load of
// 40 on two cores Xvfb took over 10 s), well within a test's 300 s.
inline constexpr std::chrono::seconds startLimit{120};

// A headless X server with RandR and (unless asked not to) Openbox, on a display number the
// server picks itself. Started once per test binary and per kind, stopped at exit. The server
// program is Xvfb, or the one ORDALUX_TEST_X_SERVER names (a stand-in taking Xvfb's arguments).
class XServer {
  public:
    // The shared server; null (with the reason) when none can be started here.
    static XServer* shared(bool withWindowManager, std::string* whyNot);
    // Whether the server program (and the window manager) is installed: where it is, a server
    // that does not come up is a failure, not a reason to skip.
    static bool installed(bool withWindowManager);
    // A server of the test's own, of the given screen size ("1600x1000x24"), for a desk the test
    // changes for good (screens, resources).
    static std::unique_ptr<XServer> startOwn(bool withWindowManager, const std::string& screen,
                                             std::string* whyNot);

    const std::string& display() const { return display_; }
    bool hasWindowManager() const { return static_cast<bool>(wm_); }
    // The window manager's process (to stand for one that falls behind); -1 without one.
    pid_t windowManagerPid() const { return wm_ ? wm_->pid() : -1; }

    ~XServer();

  private:
    static std::unique_ptr<XServer> start(bool withWindowManager, const std::string& screen,
                                          std::string* whyNot);

    std::string display_;
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> wm_;
};

// The test client program's windows: one process, its window ids in creation order.
struct TestClient {
    std::unique_ptr<Child> process;
    std::vector<unsigned> windows;

    pid_t pid() const { return process->pid(); }
};

struct WindowPlan {
    WindowPlan(std::string title, int x, int y, int w, int h, std::string extra = "")
        : title(std::move(title)), x(x), y(y), w(w), h(h), extra(std::move(extra)) {}

    std::string title;
    int x = 0, y = 0, w = 200, h = 150;
    std::string extra;  // ",min=WxH" or ",max=WxH"
};

// Starts the test client with these windows and waits until they are mapped.
std::optional<TestClient> startClient(const XServer& server, const std::vector<WindowPlan>& windows,
                                      const std::string& windowClass = "ordalux-test,OrdaluxTest",
                                      bool setPid = true, bool closable = true);
// The same on the X server at `display` (a test's child process knows only that).
std::optional<TestClient> startClient(const std::string& display, const std::vector<WindowPlan>& windows,
                                      const std::string& windowClass = "ordalux-test,OrdaluxTest",
                                      bool setPid = true, bool closable = true);

}  // namespace ordalux::x11test

// In a test, where no X server could be had (`why` says why): skips it where Xvfb or Openbox is not
// installed, and fails it where they are.
#define ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(withWindowManager, why)    \
    do {                                                                 \
        if (::ordalux::x11test::XServer::installed(withWindowManager)) { \
            FAIL() << (why);                                             \
        }                                                                \
        GTEST_SKIP() << (why);                                           \
    } while (false)
