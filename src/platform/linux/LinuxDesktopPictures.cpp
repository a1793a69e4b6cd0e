#include "platform/linux/LinuxDesktopPictures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>

#include "core/base/AppLog.h"
#include "core/base/Paths.h"

extern char** environ;

namespace ordalux {

namespace {

constexpr auto toolTimeout = std::chrono::seconds(5);
constexpr auto busTimeout = std::chrono::seconds(3);

void logFailure(const std::string& path, const std::string& why) {
    AppLog::shared().log("desktop picture: could not set \u201c" + path + "\u201d: " + why);
}

// The desktop is handed only the file's name and would show whatever it finds there, or
// nothing: a file that is not a picture is refused here, as the root window's painter refuses
// it, so a bad file changes no setting.
bool isPicture(PictureDecoder* decoder, const std::string& path) {
    if (!decoder) {
        logFailure(path, "no picture reader");
        return false;
    }
    std::string error;
    if (decoder->canDecode(path, &error)) return true;
    logFailure(path, error.empty() ? "the picture cannot be read" : error);
    return false;
}

// GVariant's text for a string.
std::string variantText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

struct ToolRun {
    bool ran = false;
    int status = -1;
    std::string errors;  // what it wrote to its standard error, trimmed
};

// Runs the tool with these arguments (no shell) and waits a bounded time for it; a tool that
// overstays is killed.
ToolRun runTool(const std::vector<std::string>& argv) {
    ToolRun run;
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(errPipe[1]);
    if (spawned != 0) {
        close(errPipe[0]);
        run.errors = std::strerror(spawned);
        return run;
    }
    run.ran = true;
    const auto deadline = std::chrono::steady_clock::now() + toolTimeout;
    pollfd readable{errPipe[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            run.errors = "it did not finish in time";
            break;
        }
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(errPipe[0], buffer, sizeof buffer);
        if (got <= 0) break;  // the tool closed its end: it is ending
        if (run.errors.size() < 2048) run.errors.append(buffer, static_cast<std::size_t>(got));
    }
    close(errPipe[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    while (!run.errors.empty() && std::isspace(static_cast<unsigned char>(run.errors.back())))
        run.errors.pop_back();
    return run;
}

}  // namespace

// ----- GSettings -----

std::vector<GSettingsDesktopPicture::Write> GSettingsDesktopPicture::writes(Desktop desktop,
                                                                            const std::string& path) {
    const std::string uri = variantText(Paths::fileURL(path));
    const std::string zoom = variantText("zoom");
    switch (desktop) {
        case Desktop::gnome:
            return {{"org.gnome.desktop.background", "picture-uri", uri, true},
                    {"org.gnome.desktop.background", "picture-uri-dark", uri, false},
                    {"org.gnome.desktop.background", "picture-options", zoom, true}};
        case Desktop::cinnamon:
            return {{"org.cinnamon.desktop.background", "picture-uri", uri, true},
                    {"org.cinnamon.desktop.background", "picture-options", zoom, true}};
        case Desktop::mate:
            return {{"org.mate.background", "picture-filename", variantText(path), true},
                    {"org.mate.background", "picture-options", zoom, true}};
    }
    return {};
}

bool GSettingsDesktopPicture::set(const std::string& path, const PictureScreen& screen) {
    if (screen.index > 0 && lastSet_ == path) return true;
    lastSet_.reset();
    if (!isPicture(decoder_, path)) return false;
    for (const Write& write : writes(desktop_, path)) {
        const ToolRun run = runTool({program_, "set", write.schema, write.key, write.value});
        if (run.ran && run.status == 0) continue;
        if (!write.required) continue;
        lastSet_.reset();
        logFailure(path, program_ + " set " + write.schema + " " + write.key + ": " +
                             (run.errors.empty() ? "exit status " + std::to_string(run.status) : run.errors));
        return false;
    }
    lastSet_ = path;
    return true;
}

// ----- xfconf -----

struct XfconfDesktopPicture::Bus {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IProxy> proxy;
};

XfconfDesktopPicture::XfconfDesktopPicture(std::optional<std::string> address)
    : address_(std::move(address)) {}
XfconfDesktopPicture::~XfconfDesktopPicture() = default;

bool XfconfDesktopPicture::set(const std::string& path, const PictureScreen& screen) {
    static const std::string channel = "xfce4-desktop";
    static const std::string interface = "org.xfce.Xfconf";
    if (!isPicture(decoder_, path)) return false;
    try {
        if (!bus_) {
            auto bus = std::make_unique<Bus>();
            bus->connection = address_ ? sdbus::createSessionBusConnectionWithAddress(*address_)
                                       : sdbus::createSessionBusConnection();
            bus->proxy = sdbus::createProxy(*bus->connection, "org.xfce.Xfconf", "/org/xfce/Xfconf");
            bus_ = std::move(bus);
        }
        const std::string monitor = "/backdrop/screen0/monitor" + screen.output;
        std::map<std::string, sdbus::Variant> existing;
        try {
            bus_->proxy->callMethod("GetAllProperties")
                .onInterface(interface)
                .withTimeout(busTimeout)
                .withArguments(channel, monitor)
                .storeResultsTo(existing);
        } catch (const sdbus::Error&) {
            // A monitor the desktop has no settings for yet answers with an error.
        }
        // ".../workspaceN/" for every workspace the monitor has settings for.
        std::vector<std::string> workspaces;
        for (const auto& [property, value] : existing) {
            const std::string prefix = monitor + "/workspace";
            if (property.rfind(prefix, 0) != 0) continue;
            const auto slash = property.find('/', prefix.size());
            if (slash == std::string::npos) continue;
            const std::string workspace = property.substr(0, slash + 1);
            if (std::find(workspaces.begin(), workspaces.end(), workspace) == workspaces.end())
                workspaces.push_back(workspace);
        }
        if (workspaces.empty()) workspaces.push_back(monitor + "/workspace0/");
        for (const std::string& workspace : workspaces) {
            bus_->proxy->callMethod("SetProperty")
                .onInterface(interface)
                .withTimeout(busTimeout)
                .withArguments(channel, workspace + "image-style",
                               sdbus::Variant(std::int32_t{5}));  // zoomed
            bus_->proxy->callMethod("SetProperty")
                .onInterface(interface)
                .withTimeout(busTimeout)
                .withArguments(channel, workspace + "last-image", sdbus::Variant(path));
        }
        return true;
    } catch (const sdbus::Error& error) {
        bus_.reset();  // connect afresh next time
        logFailure(path, "xfconf: " + error.getMessage());
        return false;
    }
}

// ----- Choosing -----

namespace LinuxDesktopPictures {

std::unique_ptr<DesktopPictureSetter> forDesktop(std::string_view currentDesktop, PictureDecoder* decoder) {
    std::vector<std::string> names;
    std::string name;
    for (char c : std::string(currentDesktop) + ":") {
        if (c == ':') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    using Desktop = GSettingsDesktopPicture::Desktop;
    const auto gsettings = [decoder](Desktop desktop) {
        auto setter = std::make_unique<GSettingsDesktopPicture>(desktop);
        setter->setDecoder(decoder);
        return setter;
    };
    for (const std::string& n : names) {
        if (n == "GNOME" || n == "BUDGIE" || n == "UNITY") return gsettings(Desktop::gnome);
        if (n == "X-CINNAMON" || n == "CINNAMON") return gsettings(Desktop::cinnamon);
        if (n == "MATE") return gsettings(Desktop::mate);
        if (n == "XFCE") {
            auto setter = std::make_unique<XfconfDesktopPicture>();
            setter->setDecoder(decoder);
            return setter;
        }
    }
    return nullptr;
}

}  // namespace LinuxDesktopPictures

}  // namespace ordalux
