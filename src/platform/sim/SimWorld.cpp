#include "platform/sim/SimWorld.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ordalux {

namespace {

constexpr double menuBarHeight = 25;

std::string defaultDisplayUUID(DisplayID id) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "5A1D0000-0000-4000-8000-%012X", static_cast<unsigned>(id));
    return buf;
}

}  // namespace

SimWorld::SimWorld(MainLoop& loop) : loop_(loop) { joinDesktops(); }
SimWorld::~SimWorld() = default;

// ----- Builders -----

SimApp& SimWorld::AppBuilder::model() { return world_.application(pid_); }

SimWindow& SimWorld::AppBuilder::current() {
    if (last_ == 0) throw std::logic_error("no window added yet");
    return world_.window(last_);
}

SimWorld::AppBuilder& SimWorld::AppBuilder::accessory() {
    model().policy = ActivationPolicy::accessory;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::prohibited() {
    model().policy = ActivationPolicy::prohibited;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::hidden(bool value) {
    model().hidden = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::noBundleID() {
    model().bundleID.reset();
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::noName() {
    model().name.reset();
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::location(std::string path) {
    model().location = std::move(path);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::launchedAt(Date date) {
    model().launchDate = date;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::latency(double s) {
    model().latency = seconds(s);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::answer(std::string attribute, AXCopyResult result) {
    model().readOverrides[std::move(attribute)] = std::move(result);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::brokenAccessibility(AXError error) {
    model().brokenWith = error;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::window(std::string title, const Rect& frame) {
    last_ = world_.addWindow(pid_, std::move(title), frame, false);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::untitledWindow(const Rect& frame) {
    last_ = world_.addWindow(pid_, std::nullopt, frame, false);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::minimized(bool value) {
    current().minimized = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::fullScreen(bool value) {
    current().fullScreen = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::fullScreenOnOtherSpace(const Rect& display) {
    SimWindow& w = current();
    w.fullScreen = true;
    w.onCurrentSpace = false;
    w.listedByAX = false;
    w.frame = display;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::onOtherSpace() {
    current().onCurrentSpace = false;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::notListedByAX() {
    current().listedByAX = false;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::subrole(std::string value) {
    current().subrole = std::move(value);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::refusesMove() {
    current().refusesMove = true;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::refusesResize() {
    current().refusesResize = true;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::windowLatency(double s) {
    current().latency = seconds(s);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::layer(std::int64_t value) {
    current().layer = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::alpha(std::optional<double> value) {
    current().alpha = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::remoteID(std::int64_t value) {
    current().remoteElementID = value;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::fullScreenTransition(double s) {
    current().fullScreenTransition = seconds(s);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::read(std::string attribute, AXCopyResult result) {
    current().readOverrides[std::move(attribute)] = std::move(result);
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::writeError(std::string attribute, AXError error) {
    current().writeErrors[std::move(attribute)] = error;
    return *this;
}
SimWorld::AppBuilder& SimWorld::AppBuilder::focused() {
    model().focusedWindow = current().id;
    return *this;
}

SimDisplay& SimWorld::DisplayBuilder::model() { return world_.display(id_); }

SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::name(std::string value) {
    model().name = std::move(value);
    return *this;
}
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::builtin(bool value) {
    model().builtin = value;
    return *this;
}
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::uuid(std::optional<std::string> value) {
    model().uuid = std::move(value);
    return *this;
}
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::edid(std::uint32_t vendor, std::uint32_t modelNumber,
                                                         std::uint32_t serial) {
    SimDisplay& d = model();
    d.vendor = vendor;
    d.model = modelNumber;
    d.serial = serial;
    return *this;
}
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::visible(const Rect& frame) {
    model().visibleFrame = frame;
    return *this;
}
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::screenNumber(
    std::optional<ScreenInfo::DeviceValue> value) {
    model().screenNumber = std::move(value);
    return *this;
}

SimWorld::AppBuilder SimWorld::app(std::string bundleID, std::string name, Pid pid) {
    if (pid == 0) {
        while (apps_.count(nextPID_) || nextPID_ == settings.ownPID) ++nextPID_;
        pid = nextPID_++;
    }
    if (apps_.count(pid)) throw std::logic_error("process ID already in use");
    SimApp app;
    app.pid = pid;
    app.bundleID = bundleID;
    app.name = name;
    app.location = "/Applications/" + name + ".app";
    app.launchDate = loop_.wallNow();
    addApplication(std::move(app));
    if (!installed_.count(bundleID))
        installed_[bundleID] = SimInstalledApp{bundleID, name, "/Applications/" + name + ".app", {}, {}};
    return AppBuilder(*this, pid);
}

SimWorld::AppBuilder SimWorld::ownApp(std::string bundleID, std::string name) {
    // The program's own entry is the one its installed applications leave out.
    settings.ownApplicationID = bundleID;
    return app(std::move(bundleID), std::move(name), settings.ownPID);
}

SimInstalledApp& SimWorld::installed(std::string bundleID, std::string name, std::string location) {
    SimInstalledApp& entry = installed_[bundleID];
    entry.bundleID = std::move(bundleID);
    entry.name = std::move(name);
    entry.location = std::move(location);
    return entry;
}

SimWorld::DisplayBuilder SimWorld::display(const Rect& bounds) {
    SimDisplay d;
    d.id = nextDisplayID_++;
    d.uuid = defaultDisplayUUID(d.id);
    d.vendor = 0x610;
    d.model = 0xA000 + d.id;
    d.serial = d.id;
    d.name = "Display " + std::to_string(d.id);
    d.bounds = bounds;
    d.visibleFrame = Rect::make(bounds.minX(), bounds.minY() + menuBarHeight, bounds.width(),
                                std::max(0.0, bounds.height() - menuBarHeight));
    d.screenNumber = static_cast<std::int64_t>(d.id);
    displays_.push_back(d);
    return DisplayBuilder(*this, d.id);
}

void SimWorld::rawWindowListEntry(std::optional<WindowInfo> info, bool onScreen, bool desktopElement) {
    Slot slot;
    slot.raw = std::move(info);
    slot.rawOnScreen = onScreen;
    slot.rawDesktopElement = desktopElement;
    if (!slot.raw) slot.raw = WindowInfo{};  // keeps the slot a raw one
    stacking_.push_back(std::move(slot));
}

SimWindowID SimWorld::addWindow(Pid pid, std::optional<std::string> title, const Rect& frame, bool atFront) {
    SimApp& app = application(pid);
    SimWindow w;
    w.id = nextWindowID_++;
    w.pid = pid;
    w.title = std::move(title);
    w.frame = frame;
    w.remoteElementID = app.nextRemoteElementID++;
    windows_.emplace(w.id, w);
    app.windows.push_back(w.id);
    Slot slot;
    slot.window = w.id;
    if (atFront)
        stacking_.insert(stacking_.begin(), slot);
    else
        stacking_.push_back(slot);
    return w.id;
}

// ----- Live changes -----

void SimWorld::at(Duration when, std::function<void(SimWorld&)> change) {
    timeline_.emplace(std::make_pair(when, timelineSequence_++), Change{std::move(change)});
}

void SimWorld::applyDue() {
    if (applying_) return;
    applying_ = true;
    while (!timeline_.empty() && timeline_.begin()->first.first <= loop_.now()) {
        Change change = std::move(timeline_.begin()->second);
        applyingAt_ = timeline_.begin()->first.first;
        timeline_.erase(timeline_.begin());
        change.apply(*this);
    }
    applying_ = false;
}

SimWindow& SimWorld::window(SimWindowID id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) throw std::out_of_range("no such window");
    return it->second;
}

SimApp& SimWorld::application(Pid pid) {
    auto it = apps_.find(pid);
    if (it == apps_.end()) throw std::out_of_range("no such application");
    return it->second;
}

SimApp* SimWorld::findApplication(Pid pid) {
    auto it = apps_.find(pid);
    return it == apps_.end() ? nullptr : &it->second;
}

SimApp* SimWorld::findApplication(std::string_view bundleID) {
    auto started = pidsByBundleID_.find(bundleID);
    if (started == pidsByBundleID_.end()) return nullptr;
    for (Pid pid : started->second) {
        SimApp& app = apps_.at(pid);
        if (app.running && app.bundleID && *app.bundleID == bundleID) return &app;
    }
    return nullptr;
}

void SimWorld::addApplication(SimApp app) {
    const Pid pid = app.pid;
    if (app.bundleID) pidsByBundleID_[*app.bundleID].push_back(pid);
    apps_.emplace(pid, std::move(app));
    appOrder_.push_back(pid);
}

SimWindow* SimWorld::findWindow(std::string_view title) {
    for (auto& [id, w] : windows_)
        if (w.title && *w.title == title) return &w;
    return nullptr;
}

SimDisplay& SimWorld::display(DisplayID id) {
    for (auto& d : displays_)
        if (d.id == id) return d;
    throw std::out_of_range("no such display");
}

AXElement SimWorld::applicationElement(Pid pid) const {
    return AXElement{applicationElementBase + static_cast<std::uint32_t>(pid)};
}

void SimWorld::closeWindow(SimWindowID id) {
    SimWindow& w = window(id);
    w.closed = true;
    SimApp& app = application(w.pid);
    std::erase(app.windows, id);
    if (app.focusedWindow == id) app.focusedWindow.reset();
    std::erase_if(stacking_, [&](const Slot& s) { return s.window == id; });
}

void SimWorld::quit(Pid pid) {
    SimApp& app = application(pid);
    for (SimWindowID id : std::vector<SimWindowID>(app.windows)) closeWindow(id);
    app.running = false;
    postApplicationNotification(WorkspaceNotification::didTerminateApplication, pid);
}

Pid SimWorld::launch(const std::string& bundleID) {
    auto it = installed_.find(bundleID);
    if (it == installed_.end()) throw std::out_of_range("not installed");
    SimInstalledApp entry = it->second;
    while (apps_.count(nextPID_) || nextPID_ == settings.ownPID) ++nextPID_;
    Pid pid = nextPID_++;
    SimApp app;
    app.pid = pid;
    app.bundleID = entry.bundleID;
    app.name = entry.name;
    app.location = entry.location;
    app.launchDate = loop_.wallNow();
    addApplication(std::move(app));
    if (entry.windowsDelay > Duration{0}) {
        std::vector<SimWindow> windows = entry.windowsAtLaunch;
        afterDelay(entry.windowsDelay, [pid, windows](SimWorld& world) {
            SimApp* launched = world.findApplication(pid);
            if (launched && launched->running) world.addLaunchWindows(pid, windows);
        });
    } else {
        addLaunchWindows(pid, entry.windowsAtLaunch);
    }
    postApplicationNotification(WorkspaceNotification::didLaunchApplication, pid);
    return pid;
}

void SimWorld::addLaunchWindows(Pid pid, const std::vector<SimWindow>& windows) {
    for (const SimWindow& w : windows) {
        SimWindowID id = addWindow(pid, w.title, w.frame, true);
        SimWindow& added = window(id);
        std::int64_t remote = added.remoteElementID;
        added = w;
        added.id = id;
        added.pid = pid;
        if (w.remoteElementID < 0) added.remoteElementID = remote;
    }
}

void SimWorld::raise(SimWindowID id) {
    auto it = std::find_if(stacking_.begin(), stacking_.end(), [&](const Slot& s) { return s.window == id; });
    if (it == stacking_.end()) return;
    Slot slot = *it;
    stacking_.erase(it);
    stacking_.insert(stacking_.begin(), slot);
}

void SimWorld::fireDisplayReconfiguration(DisplayID display, std::uint32_t flags) {
    auto callbacks = displayCallbacks_;
    for (auto& cb : callbacks) cb(display, flags);
}

void SimWorld::plugDisplay(const SimDisplay& d) {
    for (const auto& existing : displays_)
        fireDisplayReconfiguration(existing.id, DisplayChangeFlag::beginConfiguration);
    SimDisplay added = d;
    if (added.id == 0) added.id = nextDisplayID_++;
    if (!added.screenNumber) added.screenNumber = static_cast<std::int64_t>(added.id);
    displays_.push_back(added);
    fireDisplayReconfiguration(added.id, DisplayChangeFlag::add);
    for (const auto& existing : displays_)
        if (existing.id != added.id) fireDisplayReconfiguration(existing.id, DisplayChangeFlag::moved);
}

void SimWorld::unplugDisplay(DisplayID id) {
    for (const auto& existing : displays_)
        fireDisplayReconfiguration(existing.id, DisplayChangeFlag::beginConfiguration);
    std::erase_if(displays_, [&](const SimDisplay& d) { return d.id == id; });
    fireDisplayReconfiguration(id, DisplayChangeFlag::remove);
    for (const auto& existing : displays_) fireDisplayReconfiguration(existing.id, DisplayChangeFlag::moved);
}

void SimWorld::activateOwnApp() {
    for (const auto& handler : activationObservers_) loop_.post(handler);
}

// ----- Desktops -----

namespace {

// Start times from the model: a running application's launch date.
class SimProcessInfo final : public ProcessInfo {
  public:
    explicit SimProcessInfo(SimWorld& world) : world_(world) {}
    std::optional<Date> processStartTime(Pid pid) override {
        world_.applyDue();
        SimApp* app = world_.findApplication(pid);
        if (!app || !app->running) return std::nullopt;
        return app->launchDate;
    }

  private:
    SimWorld& world_;
};

}  // namespace

void SimWorld::joinDesktops() {
    preferences_ = std::make_unique<SimPreferenceDomains>(loop_);
    privateSpaces_ = std::make_unique<SimPrivateSpaces>(loop_);
    spaces_ = std::make_unique<SimSpaces>(*this);
    dock_ = std::make_unique<SimDock>(*this);
    input_ = std::make_unique<SimSyntheticInput>(*this);
    processes_ = std::make_unique<SimProcessInfo>(*this);
    preferences_->setBeforeEachCall([this] { applyDue(); });
    privateSpaces_->setManagedDisplaySpacesSource([this]() -> std::optional<PropertyList> {
        applyDue();
        return spaces_->monitors();
    });
}

void SimWorld::noteDesktopEvent(std::string what) {
    // A timed change is journaled at the time it was due, however late the world caught up.
    desktopJournal_.push_back({applying_ ? applyingAt_ : loop_.now(), std::move(what)});
}

RunningApplication SimWorld::runningApplicationOf(const SimApp& app) const {
    RunningApplication r;
    r.pid = app.pid;
    r.bundleIdentifier = app.bundleID;
    r.localizedName = app.name;
    r.location = app.location;
    r.launchDate = app.launchDate;
    r.isHidden = app.hidden;
    r.activationPolicy = app.policy;
    r.isTerminated = !app.running;
    r.isFinishedLaunching = app.finishedLaunching;
    return r;
}

// ----- Journal -----

void SimWorld::record(SimCall call) {
    call.time = loop_.now();
    journal_.push_back(std::move(call));
}

void SimWorld::enterCall(SimCall call, Duration latency) {
    record(std::move(call));
    if (latency > Duration{0}) loop_.sleepBlocking(latency);
    applyDue();
}

std::vector<SimCall> SimWorld::calls(SimCallKind kind) const {
    std::vector<SimCall> out;
    for (const auto& c : journal_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

std::vector<SimCall> SimWorld::writes(SimWindowID window, std::string_view attribute) const {
    std::vector<SimCall> out;
    for (const auto& c : journal_)
        if (c.kind == SimCallKind::axWrite && c.window == window && c.name == attribute) out.push_back(c);
    return out;
}

// ----- Workspace notifications and full-screen changes -----

void SimWorld::postApplicationNotification(WorkspaceNotification notification, std::optional<Pid> pid) {
    std::optional<RunningApplication> subject;
    if (pid) subject = runningApplicationOf(application(*pid));
    for (const auto& [kind, handler] : applicationObservers_) {
        if (kind != notification) continue;
        loop_.post([handler, subject] { handler(subject); });
    }
}

void SimWorld::setWindowFullScreen(SimWindowID id, bool fullScreen) {
    SimWindow& w = window(id);
    if (w.closed || w.fullScreen == fullScreen) return;
    w.fullScreen = fullScreen;
    if (fullScreen) {
        // It covers the display it overlaps most.
        const SimDisplay* best = nullptr;
        double bestArea = -1;
        for (const auto& d : displays_) {
            std::optional<Rect> cut = d.bounds.intersection(w.frame);
            double area = cut ? cut->area() : 0;
            if (area > bestArea) {
                bestArea = area;
                best = &d;
            }
        }
        w.windowedFrame = w.frame;
        if (best) w.frame = best->bounds;
    } else {
        if (w.windowedFrame) w.frame = *w.windowedFrame;
        w.onCurrentSpace = true;
        w.listedByAX = true;
    }
}

}  // namespace ordalux
