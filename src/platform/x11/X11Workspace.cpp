#include "platform/x11/X11Workspace.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include "core/base/AppLog.h"
#include "platform/x11/ProcessLauncher.h"

namespace ordalux {

namespace {
constexpr std::chrono::seconds rescanInterval{5};
}

X11Workspace::X11Workspace(X11Windows& windows, DesktopEntries entries)
    : windows_(windows), entries_(std::move(entries)), lastRescan_(std::chrono::steady_clock::now()) {
    handler_ = windows_.connection().addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11Workspace::~X11Workspace() { windows_.connection().removeEventHandler(handler_); }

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
    std::erase_if(launchDates_, [&](const auto& entry) { return !byPid.count(entry.first); });
    std::vector<RunningApplication> out;
    bool rescanned = false;
    for (Pid pid : order) {
        const auto& windows = byPid[pid];
        RunningApplication app;
        app.pid = pid;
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
        // A process that owns windows is alive, so its number names the same process until
        // its windows are gone: the start time read once stays true.
        auto known = launchDates_.find(pid);
        if (known == launchDates_.end()) known = launchDates_.emplace(pid, ProcessLauncher::startTime(pid)).first;
        app.launchDate = known->second;
        const bool ordinary = std::any_of(windows.begin(), windows.end(), [](const X11WindowFacts* w) {
            return (w->type == X11WindowType::none || w->type == X11WindowType::normal ||
                    w->type == X11WindowType::dialog) &&
                   !w->skipTaskbar;
        });
        const bool system = std::all_of(windows.begin(), windows.end(), [](const X11WindowFacts* w) {
            return w->type == X11WindowType::dock || w->type == X11WindowType::desktop;
        });
        app.activationPolicy = ordinary ? ActivationPolicy::regular
                                        : (system ? ActivationPolicy::prohibited : ActivationPolicy::accessory);
        out.push_back(std::move(app));
    }
    return out;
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
    if (const DesktopEntry* known = entries_.byPath(location)) entry = *known;
    else entry = DesktopEntries::read(location, "");
    if (!entry) {
        AppLog::shared().log("x11: cannot open " + location + ": not an application entry");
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
    if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY || activeObservers_.empty()) return;
    X11Connection& x = windows_.connection();
    const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (p.window != x.root() || p.atom != x.atom(X11Atom::NET_ACTIVE_WINDOW)) return;
    auto active = x.cardinals(x.property(x.root(), p.atom), "_NET_ACTIVE_WINDOW", x.root());
    bool own = false;
    if (active && !active->empty() && (*active)[0] != 0)
        own = windows_.read((*active)[0], X11Windows::pid).pid == currentProcessID();
    if (own && !ownActive_)
        for (auto& handler : activeObservers_) handler();
    ownActive_ = own;
}

}  // namespace ordalux
