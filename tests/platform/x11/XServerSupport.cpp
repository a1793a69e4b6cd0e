#include "XServerSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace ordalux::x11test {

namespace {

std::vector<std::string> environmentWithDisplay(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

bool onPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool managesWindows(xcb_connection_t* c, std::chrono::steady_clock::time_point until) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    while (std::chrono::steady_clock::now() < until) {
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
        xcb_map_window(c, w);
        xcb_flush(c);
        bool mapped = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!mapped && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&wait, 1, 50);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) mapped = true;
                std::free(e);
            }
        }
        xcb_destroy_window(c, w);
        xcb_flush(c);
        if (mapped) return true;
    }
    return false;
}

// The X server program: Xvfb, or the stand-in a test names.
std::string serverProgram() {
    const char* standIn = std::getenv("ORDALUX_TEST_X_SERVER");
    return standIn && *standIn ? standIn : "Xvfb";
}

std::string seconds(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

}  // namespace

std::unique_ptr<Child> Child::start(const std::vector<std::string>& argv, const std::string& display,
                                    bool pipes, int keepFd) {
    std::vector<std::string> args = argv, env = environmentWithDisplay(display);
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (pipes && (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)) return nullptr;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        if (pipes) {
            ::dup2(inPipe[0], 0);
            ::dup2(outPipe[1], 1);
        } else {
            int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
        }
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    auto child = std::unique_ptr<Child>(new Child);
    child->pid_ = pid;
    if (pipes) {
        ::close(inPipe[0]);
        ::close(outPipe[1]);
        child->in_ = inPipe[1];
        child->out_ = outPipe[0];
    }
    return child;
}

Child::~Child() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // A server or window manager stuck in a loop of its own never handles SIGTERM: killed
        // after a grace, so the test process ends all the same.
        const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd ended{process, POLLIN, 0};
        const auto grace = std::chrono::duration_cast<std::chrono::milliseconds>(stopGrace).count();
        if (process < 0 || ::poll(&ended, 1, static_cast<int>(grace)) != 1) ::kill(pid_, SIGKILL);
        if (process >= 0) ::close(process);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::optional<std::string> Child::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0) return std::nullopt;
        pollfd pfd{out_, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buf[256];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

void Child::finish() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

int run(const std::vector<std::string>& argv, const std::string& display) {
    auto child = Child::start(argv, display, false);
    return child ? child->waitExit() : -1;
}

int Child::waitExit() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) < 0) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XServer* XServer::shared(bool withWindowManager, std::string* whyNot) {
    static std::unique_ptr<XServer> servers[2];
    static std::string failures[2];
    static bool tried[2] = {false, false};
    const int k = withWindowManager ? 1 : 0;
    if (!tried[k]) {
        tried[k] = true;
        servers[k] = start(withWindowManager, "1600x1000x24", &failures[k]);
    }
    if (!servers[k] && whyNot) *whyNot = failures[k];
    return servers[k].get();
}

std::unique_ptr<XServer> XServer::startOwn(bool withWindowManager, const std::string& screen,
                                           std::string* whyNot) {
    return start(withWindowManager, screen, whyNot);
}

bool XServer::installed(bool withWindowManager) {
    return onPath(serverProgram()) && (!withWindowManager || onPath("openbox"));
}

std::unique_ptr<XServer> XServer::start(bool withWindowManager, const std::string& screen,
                                        std::string* whyNot) {
    const std::string program = serverProgram();
    if (!onPath(program)) {
        *whyNot = "no X server can be started here: " + program +
                  " is not installed (scripts/setup.sh installs it)";
        return nullptr;
    }
    if (withWindowManager && !onPath("openbox")) {
        *whyNot =
            "no window manager can be started here: openbox is not installed (scripts/setup.sh installs it)";
        return nullptr;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *whyNot = "no X server can be started here: no pipe";
        return nullptr;
    }
    auto server = std::unique_ptr<XServer>(new XServer);
    server->xvfb_ = Child::start({program, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                  "+extension", "RANDR", "-nolisten", "tcp", "-noreset"},
                                 "", false, fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it listens; the pipe closes with no number when
    // it ends first.
    std::string number;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd pfd{fds[0], POLLIN, 0};
        const int polled = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0) break;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!server->xvfb_ || number.empty()) {
        *whyNot = "no X server could be started: " + program +
                  (ended ? " ended without reporting a display"
                         : " did not report a display within " + seconds(startLimit));
        return nullptr;
    }
    server->display_ = ":" + number;
    if (!withWindowManager) return server;

    server->wm_ = Child::start({"openbox", "--sm-disable"}, server->display_, false);
    // Ready when the window manager has published its check window.
    const auto wmDeadline = std::chrono::steady_clock::now() + startLimit;
    xcb_connection_t* c = xcb_connect(server->display_.c_str(), nullptr);
    bool ready = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char* name = "_NET_SUPPORTING_WM_CHECK";
        auto atomReply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t check = atomReply ? atomReply->atom : 0;
        std::free(atomReply);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        while (!ready && std::chrono::steady_clock::now() < wmDeadline) {
            auto reply = xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
                                                nullptr);
            ready = reply && xcb_get_property_value_length(reply) == 4;
            std::free(reply);
            if (ready) break;
            pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&wait, 1, 100);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
        }
    }
    // The window manager sets its check window before it is done starting, and a window
    // mapped in between may never be managed: ready when a window of ours gets mapped.
    ready = ready && managesWindows(c, wmDeadline);
    xcb_disconnect(c);
    if (!ready) {
        *whyNot =
            "no window manager could be started on the test X server: openbox did not manage a window "
            "within " +
            seconds(startLimit);
        return nullptr;
    }
    return server;
}

XServer::~XServer() {
    wm_.reset();
    xvfb_.reset();
}

std::optional<TestClient> startClient(const XServer& server, const std::vector<WindowPlan>& windows,
                                      const std::string& windowClass, bool setPid, bool closable) {
    return startClient(server.display(), windows, windowClass, setPid, closable);
}

std::optional<TestClient> startClient(const std::string& display, const std::vector<WindowPlan>& windows,
                                      const std::string& windowClass, bool setPid, bool closable) {
    std::vector<std::string> argv = {ORDALUX_X11_TEST_CLIENT, "--class", windowClass};
    if (!setPid) argv.push_back("--no-pid");
    if (!closable) argv.push_back("--no-close");
    for (const WindowPlan& w : windows) {
        argv.push_back("--window");
        argv.push_back(w.title + "," + std::to_string(w.x) + "," + std::to_string(w.y) + "," +
                       std::to_string(w.w) + "," + std::to_string(w.h) + w.extra);
    }
    TestClient client;
    client.process = Child::start(argv, display, true);
    if (!client.process) return std::nullopt;
    for (;;) {
        auto line = client.process->readLine(startLimit);
        if (!line) return std::nullopt;
        if (*line == "ready") break;
        client.windows.push_back(static_cast<unsigned>(std::stoul(*line)));
    }
    return client;
}

}  // namespace ordalux::x11test
