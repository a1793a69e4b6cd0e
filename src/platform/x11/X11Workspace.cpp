#include "platform/x11/X11Workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>

#include "core/base/AppLog.h"
#include "platform/linux/ProcessLauncher.h"
#include "platform/linux/XdgInstalledApplications.h"

namespace ordalux {

namespace {
constexpr std::chrono::seconds rescanInterval{5};
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t sourcePager = 2;  // a request on the user's behalf, as a task bar makes
constexpr const char* programName = "Ordalux";
}  // namespace

X11Workspace::X11Workspace(X11Windows& windows, DesktopEntries entries)
    : windows_(windows), entries_(std::move(entries)), lastRescan_(std::chrono::steady_clock::now()) {
    handler_ = windows_.connection().addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11Workspace::~X11Workspace() {
    windows_.connection().removeEventHandler(handler_);
    if (presence_) presence_->onChange = nullptr;
}

void X11Workspace::setPresence(X11Presence* presence) {
    if (presence_) presence_->onChange = nullptr;
    presence_ = presence;
    if (presence_) presence_->onChange = [this] { noticeClientListChange(); };
}

bool X11Workspace::rescanAfterMiss() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRescan_ < rescanInterval) return false;
    lastRescan_ = now;
    entries_.rescan();
    return true;
}

std::vector<RunningApplication> X11Workspace::runningApplications() {
    std::vector<xcb_window_t> clients = windows_.clients();
    std::vector<X11WindowFacts> facts =
        windows_.read(clients, X11Windows::pid | X11Windows::identity | X11Windows::state);
    // Processes in the order their first window was managed.
    std::vector<Pid> order;
    std::map<Pid, std::vector<const X11WindowFacts*>> byPid;
    for (const auto& f : facts) {
        if (f.gone || !f.pid) continue;
        if (!byPid.count(*f.pid)) order.push_back(*f.pid);
        byPid[*f.pid].push_back(&f);
    }
    // Other copies of this program, whether or not they show a window.
    std::map<Pid, std::string> copies;
    if (presence_)
        for (const X11Presence::Copy& copy : presence_->others())
            if (copy.pid && *copy.pid != currentProcessID() && !copy.identifier.empty())
                copies.emplace(*copy.pid, copy.identifier);
    std::erase_if(launchDates_,
                  [&](const auto& entry) { return !byPid.count(entry.first) && !copies.count(entry.first); });
    // A process that owns windows or a presence is alive, so its number names the same
    // process until they are gone: the start time read once stays true.
    auto launchDate = [this](Pid pid) {
        auto known = launchDates_.find(pid);
        if (known == launchDates_.end())
            known = launchDates_.emplace(pid, ProcessLauncher::startTime(pid)).first;
        return known->second;
    };
    std::vector<RunningApplication> out;
    bool rescanned = false;
    const Pid own = currentProcessID();
    for (Pid pid : order) {
        const auto& windows = byPid[pid];
        RunningApplication app;
        app.pid = pid;
        if (pid == own) {
            // One identity for this program wherever it is asked after: the id its installed
            // applications leave out, not the class its toolkit gives its windows.
            app.bundleIdentifier = XdgInstalledApplications::programID;
            app.localizedName = programName;
        } else {
            name(app, windows, rescanned);
        }
        app.launchDate = launchDate(pid);
        const bool ordinary = std::any_of(windows.begin(), windows.end(), [](const X11WindowFacts* w) {
            return (w->type == X11WindowType::none || w->type == X11WindowType::normal ||
                    w->type == X11WindowType::dialog) &&
                   !w->skipTaskbar;
        });
        const bool system = std::all_of(windows.begin(), windows.end(), [](const X11WindowFacts* w) {
            return w->type == X11WindowType::dock || w->type == X11WindowType::desktop;
        });
        app.isHidden =
            std::all_of(windows.begin(), windows.end(), [](const X11WindowFacts* w) { return w->hidden; });
        app.activationPolicy = ordinary
                                   ? ActivationPolicy::regular
                                   : (system ? ActivationPolicy::prohibited : ActivationPolicy::accessory);
        out.push_back(std::move(app));
    }
    for (const auto& [pid, identifier] : copies) {
        auto listed =
            std::find_if(out.begin(), out.end(), [pid](const RunningApplication& a) { return a.pid == pid; });
        if (listed == out.end()) {
            RunningApplication app;
            app.pid = pid;
            app.launchDate = launchDate(pid);
            // Its tray icon and its windows on demand, as this program is.
            app.activationPolicy = ActivationPolicy::accessory;
            listed = out.insert(out.end(), std::move(app));
        }
        // The identifier the copy gives wins over what its windows' classes suggest.
        listed->bundleIdentifier = identifier;
        listed->localizedName = programName;
    }
    return out;
}

void X11Workspace::name(RunningApplication& app, const std::vector<const X11WindowFacts*>& windows,
                        bool& rescanned) {
    const X11WindowFacts* named = windows.front();
    for (const auto* w : windows)
        if (!w->className.empty() || w->gtkApplicationID) {
            named = w;
            break;
        }
    const DesktopEntry* entry = entries_.match(named->gtkApplicationID, named->instance, named->className);
    if (!entry && !rescanned && (!named->className.empty() || named->gtkApplicationID)) {
        rescanned = rescanAfterMiss();
        if (rescanned) entry = entries_.match(named->gtkApplicationID, named->instance, named->className);
    }
    if (entry) {
        app.bundleIdentifier = entry->id;
        app.localizedName = entry->name.empty() ? entry->id : entry->name;
        app.location = entry->path;
    } else if (!named->className.empty()) {
        app.bundleIdentifier = named->className;
        app.localizedName = named->className;
    }
}

Pid X11Workspace::currentProcessID() { return static_cast<Pid>(::getpid()); }

std::optional<std::string> X11Workspace::urlForApplication(const std::string& bundleIdentifier) {
    const DesktopEntry* entry = entries_.byID(bundleIdentifier);
    if (!entry && rescanAfterMiss()) entry = entries_.byID(bundleIdentifier);
    if (!entry) return std::nullopt;
    return entry->path;
}

void X11Workspace::openApplication(const std::string& location, bool) {
    std::optional<DesktopEntry> entry;
    std::string refusal;
    if (const DesktopEntry* known = entries_.byPath(location))
        entry = *known;
    else
        entry = DesktopEntries::read(location, "", &refusal);
    if (!entry) {
        AppLog::shared().log("x11: cannot open " + location + ": " +
                             (refusal.empty() ? std::string("not an application entry") : refusal));
        return;
    }
    auto argv = DesktopEntries::argv(*entry);
    if (!argv) {
        AppLog::shared().log("x11: cannot open " + location + ": its Exec line is malformed");
        return;
    }
    if (!ProcessLauncher::spawnDetached(*argv)) AppLog::shared().log("x11: cannot start " + argv->front());
}

void X11Workspace::addDidBecomeActiveObserver(std::function<void()> handler) {
    activeObservers_.push_back(std::move(handler));
}

void X11Workspace::onEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
    X11Connection& x = windows_.connection();
    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (p.window != x.root()) return;
    if (p.atom == x.atom(X11Atom::NET_CLIENT_LIST) || p.atom == x.atom(X11Atom::NET_CLIENT_LIST_STACKING)) {
        noticeClientListChange();
        return;
    }
    if (p.atom != x.atom(X11Atom::NET_ACTIVE_WINDOW) || activeObservers_.empty()) return;
    auto active = x.cardinals(x.property(x.root(), p.atom), "_NET_ACTIVE_WINDOW", x.root());
    bool own = false;
    if (active && !active->empty() && (*active)[0] != 0)
        own = windows_.read((*active)[0], X11Windows::pid).pid == currentProcessID();
    if (own && !ownActive_)
        for (auto& handler : activeObservers_) handler();
    ownActive_ = own;
}

std::uint64_t X11Workspace::addApplicationObserver(WorkspaceNotification notification,
                                                   ApplicationNotificationHandler handler) {
    if (appObservers_.empty()) {
        known_.clear();
        for (auto& app : runningApplications()) known_.emplace(app.pid, std::move(app));
    }
    const std::uint64_t token = nextToken_++;
    appObservers_.push_back(Observer{token, notification, std::move(handler)});
    return token;
}

void X11Workspace::noticeClientListChange() {
    if (appObservers_.empty()) return;
    std::map<Pid, RunningApplication> now;
    for (auto& app : runningApplications()) now.emplace(app.pid, std::move(app));
    std::vector<std::pair<WorkspaceNotification, RunningApplication>> changes;
    for (const auto& [pid, app] : known_)
        if (!now.count(pid)) {
            RunningApplication gone = app;
            gone.isTerminated = true;
            changes.emplace_back(WorkspaceNotification::didTerminateApplication, std::move(gone));
        }
    for (const auto& [pid, app] : now)
        if (!known_.count(pid)) changes.emplace_back(WorkspaceNotification::didLaunchApplication, app);
    for (const auto& [pid, app] : known_)
        if (!now.count(pid)) hiddenByUs_.erase(pid);
    known_ = std::move(now);
    // Handlers may register more observers: walk a copy.
    const std::vector<Observer> observers = appObservers_;
    for (const auto& [kind, app] : changes)
        for (const Observer& o : observers)
            if (o.notification == kind) o.handler(app);
}

std::vector<X11WindowFacts> X11Workspace::windowsOf(Pid pid, unsigned want) {
    std::vector<X11WindowFacts> facts = windows_.read(windows_.clients(), want | X11Windows::pid);
    std::erase_if(facts, [pid](const X11WindowFacts& f) { return f.gone || f.pid != pid; });
    return facts;
}

void X11Workspace::sendToRoot(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                              std::uint32_t d2) {
    windows_.connection().sendToRoot(window, type, {d0, d1, d2, 0, 0});
    windows_.invalidate(window);
}

void X11Workspace::raise(xcb_window_t window) {
    X11Connection& x = windows_.connection();
    if (x.hasEwmhWindowManager() && x.wmSupports(X11Atom::NET_ACTIVE_WINDOW)) {
        sendToRoot(window, x.atom(X11Atom::NET_ACTIVE_WINDOW), sourcePager, XCB_CURRENT_TIME, 0);
        return;
    }
    // Without a window manager: map it, put it on top and give it the focus.
    xcb_map_window(x.xcb(), window);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.xcb(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(x.xcb(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    windows_.invalidate(window);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    X11Connection& x = windows_.connection();
    auto active =
        x.cardinals(x.property(x.root(), x.atom(X11Atom::NET_ACTIVE_WINDOW)), "_NET_ACTIVE_WINDOW", x.root());
    if (!active || active->empty() || (*active)[0] == XCB_NONE) return std::nullopt;
    X11WindowFacts f = windows_.read((*active)[0], X11Windows::pid);
    if (f.gone || !f.pid) return std::nullopt;
    return runningApplication(*f.pid);
}

bool X11Workspace::activate(Pid pid, std::uint32_t) {
    std::vector<X11WindowFacts> windows = windowsOf(pid, X11Windows::state);
    if (windows.empty()) return false;
    // The topmost window that is shown, else the topmost of all.
    const X11WindowFacts* target = &windows.back();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (!it->hidden) {
            target = &*it;
            break;
        }
    if (target->hidden) xcb_map_window(windows_.connection().xcb(), target->window);
    raise(target->window);
    windows_.connection().flush();
    return true;
}

bool X11Workspace::hide(Pid pid) {
    std::vector<X11WindowFacts> windows = windowsOf(pid, X11Windows::state);
    if (windows.empty()) return false;
    X11Connection& x = windows_.connection();
    auto& remembered = hiddenByUs_[pid];
    for (const X11WindowFacts& f : windows) {
        if (f.hidden) continue;
        x.watchWindow(f.window);
        sendToRoot(f.window, x.atom(X11Atom::WM_CHANGE_STATE), iconicState);
        if (std::find(remembered.begin(), remembered.end(), f.window) == remembered.end())
            remembered.push_back(f.window);
    }
    x.flush();
    return true;
}

bool X11Workspace::unhide(Pid pid) {
    std::vector<X11WindowFacts> windows = windowsOf(pid, X11Windows::state);
    if (windows.empty()) return false;
    // The windows hide iconified, in their order; when none are known, every iconified one.
    std::vector<xcb_window_t> targets;
    auto remembered = hiddenByUs_.find(pid);
    for (const X11WindowFacts& f : windows) {
        if (!f.hidden) continue;
        const bool ours = remembered != hiddenByUs_.end() &&
                          std::find(remembered->second.begin(), remembered->second.end(), f.window) !=
                              remembered->second.end();
        if (ours || remembered == hiddenByUs_.end() || remembered->second.empty())
            targets.push_back(f.window);
    }
    X11Connection& x = windows_.connection();
    for (xcb_window_t w : targets) {
        // Mapping an iconic window is the ICCCM's way back to the normal state; the
        // activation then raises it where the window manager honours it. One window at a
        // time: a window manager busy bringing one back may let the next request pass.
        x.watchWindow(w);
        xcb_map_window(x.xcb(), w);
        raise(w);
        x.flush();
        waitUntilShown(w);
    }
    hiddenByUs_.erase(pid);
    windows_.connection().flush();
    return true;
}

void X11Workspace::waitUntilShown(xcb_window_t window) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds timeout{1000};
    const auto deadline = Clock::now() + timeout;
    X11Connection& x = windows_.connection();
    for (;;) {
        X11WindowFacts f = windows_.read(window, X11Windows::state);
        if (f.gone || !f.hidden) return;
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) break;
        x.waitForEvent(
            [window](const xcb_generic_event_t& e) {
                const std::uint8_t type = e.response_type & 0x7F;
                if (type == XCB_PROPERTY_NOTIFY)
                    return reinterpret_cast<const xcb_property_notify_event_t&>(e).window == window;
                return type == XCB_MAP_NOTIFY || type == XCB_DESTROY_NOTIFY;
            },
            std::chrono::duration_cast<std::chrono::microseconds>(left));
    }
    x.logOnce("unhide-slow", "x11: a window did not come back from its icon in time");
}

bool X11Workspace::terminate(Pid pid) {
    std::vector<X11WindowFacts> windows = windowsOf(pid, 0);
    if (windows.empty()) return false;
    X11Connection& x = windows_.connection();
    std::vector<xcb_get_property_cookie_t> requests;
    for (const X11WindowFacts& f : windows)
        requests.push_back(x.requestProperty(f.window, x.atom(X11Atom::WM_PROTOCOLS)));
    const bool viaManager = x.hasEwmhWindowManager() && x.wmSupports(X11Atom::NET_CLOSE_WINDOW);
    bool asked = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto protocols = x.cardinals(x.takeProperty(requests[i]), "WM_PROTOCOLS", windows[i].window);
        // A window manager may kill a client that cannot be asked to close: such a window
        // is not closed at all.
        const bool deletable = protocols && std::find(protocols->begin(), protocols->end(),
                                                      x.atom(X11Atom::WM_DELETE_WINDOW)) != protocols->end();
        if (!deletable) {
            x.logOnce("terminate-undeletable-" + std::to_string(pid),
                      "x11: a window of process " + std::to_string(pid) +
                          " cannot be asked to close; it is left open");
            continue;
        }
        if (viaManager) {
            sendToRoot(windows[i].window, x.atom(X11Atom::NET_CLOSE_WINDOW), XCB_CURRENT_TIME, sourcePager);
        } else {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = windows[i].window;
            m.type = x.atom(X11Atom::WM_PROTOCOLS);
            m.data.data32[0] = x.atom(X11Atom::WM_DELETE_WINDOW);
            m.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(x.xcb(), 0, windows[i].window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&m));
        }
        asked = true;
    }
    x.flush();
    return asked;
}

std::optional<std::string> X11Workspace::pathOfFileURL(const std::string& url) {
    std::string_view rest(url);
    if (rest.substr(0, 7) != "file://") return std::nullopt;
    rest.remove_prefix(7);
    if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
            return std::nullopt;
        const char code = static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
        if (code == '\0') return std::nullopt;
        path += code;
        i += 2;
    }
    return path;
}

bool X11Workspace::setDesktopImage(const std::string& fileURL, std::size_t screenIndex) {
    const std::optional<std::string> path = pathOfFileURL(fileURL);
    if (!path) {
        AppLog::shared().log("desktop picture: not a local file: " + fileURL);
        return false;
    }
    // Read now, so that a desktop that takes any name never shows a picture that is not there.
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat facts {};
    const bool readable = fd >= 0 && ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
    const int openError = errno;
    if (fd >= 0) ::close(fd);
    if (!readable) {
        AppLog::shared().log("desktop picture: cannot read \u201c" + *path + "\u201d: " +
                             (fd >= 0 ? std::string("not a file") : std::string(std::strerror(openError))));
        return false;
    }
    const std::vector<X11Monitor> monitors = windows_.monitors().read();
    if (screenIndex >= monitors.size()) {
        AppLog::shared().log("desktop picture: no screen " + std::to_string(screenIndex + 1));
        return false;
    }
    if (!pictures_) return false;
    const X11Monitor& monitor = monitors[screenIndex];
    return pictures_->set(
        *path, PictureScreen{screenIndex, monitor.connector.empty() ? monitor.name : monitor.connector,
                             monitor.rootFrame});
}

}  // namespace ordalux
