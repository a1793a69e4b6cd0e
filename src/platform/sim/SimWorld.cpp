#include "platform/sim/SimWorld.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ordalux {

namespace {

constexpr std::uint64_t appElementBase = std::uint64_t{1} << 40;
constexpr double menuBarHeight = 25;

std::string defaultDisplayUUID(DisplayID id) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "5A1D0000-0000-4000-8000-%012X", static_cast<unsigned>(id));
    return buf;
}

}  // namespace

SimWorld::SimWorld(MainLoop& loop) : loop_(loop) {
    joinDesktops();
}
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
SimWorld::DisplayBuilder& SimWorld::DisplayBuilder::screenNumber(std::optional<ScreenInfo::DeviceValue> value) {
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
    if (!installed_.count(bundleID)) installed_[bundleID] = SimInstalledApp{bundleID, name, "/Applications/" + name + ".app", {}, {}};
    return AppBuilder(*this, pid);
}

SimWorld::AppBuilder SimWorld::ownApp(std::string bundleID, std::string name) {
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
    return AXElement{appElementBase + static_cast<std::uint32_t>(pid)};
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
    for (const auto& existing : displays_) fireDisplayReconfiguration(existing.id, DisplayChangeFlag::beginConfiguration);
    SimDisplay added = d;
    if (added.id == 0) added.id = nextDisplayID_++;
    if (!added.screenNumber) added.screenNumber = static_cast<std::int64_t>(added.id);
    displays_.push_back(added);
    fireDisplayReconfiguration(added.id, DisplayChangeFlag::add);
    for (const auto& existing : displays_)
        if (existing.id != added.id) fireDisplayReconfiguration(existing.id, DisplayChangeFlag::moved);
}

void SimWorld::unplugDisplay(DisplayID id) {
    for (const auto& existing : displays_) fireDisplayReconfiguration(existing.id, DisplayChangeFlag::beginConfiguration);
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

bool SimWorld::activate(Pid pid, std::uint32_t options) {
    applyDue();
    SimApp* app = findApplication(pid);
    const std::string name = app && app->bundleID ? *app->bundleID : "process " + std::to_string(pid);
    if (!app || !app->running) {
        noteDesktopEvent("activate " + name + " refused");
        return false;
    }
    noteDesktopEvent("activate " + name + " options " + std::to_string(options));
    settings.frontmostPID = pid;
    return true;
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

// ----- Accessibility -----

Duration SimWorld::latencyOf(AXElement element) const {
    if (element.raw >= appElementBase) {
        auto it = apps_.find(static_cast<Pid>(element.raw - appElementBase));
        return it == apps_.end() ? Duration{0} : it->second.latency;
    }
    auto w = windows_.find(element.raw);
    if (w == windows_.end()) return Duration{0};
    if (w->second.latency) return *w->second.latency;
    auto a = apps_.find(w->second.pid);
    return a == apps_.end() ? Duration{0} : a->second.latency;
}

AXElement SimWorld::createApplication(Pid pid) {
    SimCall call;
    call.kind = SimCallKind::axCreateApplication;
    call.pid = pid;
    enterCall(std::move(call), Duration{0});
    return applicationElement(pid);
}

AXCopyResult SimWorld::copyAttributeValue(AXElement element, std::string_view attribute) {
    SimCall call;
    call.kind = SimCallKind::axRead;
    call.name = std::string(attribute);
    const bool isApp = element.raw >= appElementBase;
    if (isApp) {
        call.pid = static_cast<Pid>(element.raw - appElementBase);
    } else if (auto w = windows_.find(element.raw); w != windows_.end()) {
        call.pid = w->second.pid;
        call.window = element.raw;
    }
    std::size_t index = journal_.size();
    enterCall(call, latencyOf(element));

    auto answer = [&]() -> AXCopyResult {
        if (!settings.trusted) return AXCopyResult::failed(AXError::apiDisabled);
        if (element.isNull()) return AXCopyResult::failed(AXError::illegalArgument);
        if (auto dockAnswer = dock_->copyAttributeValue(element, attribute)) return *dockAnswer;
        if (isApp) {
            SimApp* app = findApplication(call.pid);
            if (!app || !app->running) return AXCopyResult::failed(AXError::cannotComplete);
            if (app->brokenWith) return AXCopyResult::failed(*app->brokenWith);
            if (auto o = app->readOverrides.find(attribute); o != app->readOverrides.end()) return o->second;
            if (attribute == AXAttribute::windows) {
                AXValue::List list;
                for (SimWindowID id : app->windows) {
                    const SimWindow& w = windows_.at(id);
                    if (w.listedByAX && !w.closed) list.emplace_back(AXElement{id});
                }
                return AXCopyResult::ok(AXValue(std::move(list)));
            }
            if (attribute == AXAttribute::focusedWindow) {
                std::optional<SimWindowID> focus = app->focusedWindow;
                if (!focus) {
                    for (SimWindowID id : app->windows)
                        if (windows_.at(id).listedByAX && !windows_.at(id).minimized) {
                            focus = id;
                            break;
                        }
                }
                if (!focus) return AXCopyResult::failed(AXError::noValue);
                return AXCopyResult::ok(AXValue(AXElement{*focus}));
            }
            if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXApplication"));
            if (attribute == AXAttribute::title && app->name) return AXCopyResult::ok(AXValue(*app->name));
            return AXCopyResult::failed(AXError::attributeUnsupported);
        }
        auto it = windows_.find(element.raw);
        if (it == windows_.end() || it->second.closed) return AXCopyResult::failed(AXError::invalidUIElement);
        const SimWindow& w = it->second;
        SimApp* app = findApplication(w.pid);
        if (!app || !app->running) return AXCopyResult::failed(AXError::invalidUIElement);
        if (app->brokenWith) return AXCopyResult::failed(*app->brokenWith);
        if (auto o = w.readOverrides.find(attribute); o != w.readOverrides.end()) return o->second;
        if (attribute == AXAttribute::position) return AXCopyResult::ok(AXValue(w.frame.origin));
        if (attribute == AXAttribute::size) return AXCopyResult::ok(AXValue(w.frame.size));
        if (attribute == AXAttribute::title) {
            if (!w.title) return AXCopyResult::failed(AXError::noValue);
            return AXCopyResult::ok(AXValue(*w.title));
        }
        if (attribute == AXAttribute::minimized) return AXCopyResult::ok(AXValue(w.minimized));
        if (attribute == AXAttribute::fullScreen) return AXCopyResult::ok(AXValue(w.fullScreen));
        if (attribute == AXAttribute::subrole) return AXCopyResult::ok(AXValue(w.subrole));
        if (attribute == AXAttribute::role) return AXCopyResult::ok(AXValue("AXWindow"));
        return AXCopyResult::failed(AXError::attributeUnsupported);
    };
    AXCopyResult result = answer();
    journal_[index].result = result.error;
    return result;
}

AXError SimWorld::setAttributeValue(AXElement element, std::string_view attribute, const AXValue& value) {
    SimCall call;
    call.kind = SimCallKind::axWrite;
    call.name = std::string(attribute);
    call.value = value;
    auto found = windows_.find(element.raw);
    const bool isWindow = element.raw < appElementBase && found != windows_.end();
    if (isWindow) {
        call.pid = found->second.pid;
        call.window = element.raw;
    } else if (element.raw >= appElementBase) {
        call.pid = static_cast<Pid>(element.raw - appElementBase);
    }
    std::size_t index = journal_.size();
    enterCall(call, latencyOf(element));

    auto perform = [&]() -> AXError {
        if (!settings.trusted) return AXError::apiDisabled;
        if (!isWindow) return element.raw >= appElementBase ? AXError::attributeUnsupported : AXError::invalidUIElement;
        SimWindow& w = windows_.at(element.raw);
        SimApp* app = findApplication(w.pid);
        if (w.closed || !app || !app->running) return AXError::invalidUIElement;
        if (app->brokenWith) return *app->brokenWith;
        if (auto e = w.writeErrors.find(attribute); e != w.writeErrors.end()) return e->second;
        if (attribute == AXAttribute::position) {
            auto t = value.typed();
            auto p = t ? t->point() : std::nullopt;
            if (!p) return AXError::illegalArgument;
            if (!w.refusesMove && !w.fullScreen) w.frame.origin = *p;
            return AXError::success;
        }
        if (attribute == AXAttribute::size) {
            auto t = value.typed();
            auto s = t ? t->size() : std::nullopt;
            if (!s) return AXError::illegalArgument;
            if (!w.refusesResize && !w.fullScreen) w.frame.size = *s;
            return AXError::success;
        }
        if (attribute == AXAttribute::minimized) {
            auto b = value.boolean();
            if (!b) return AXError::illegalArgument;
            if (!(*b && w.refusesMinimize)) w.minimized = *b;
            return AXError::success;
        }
        if (attribute == AXAttribute::fullScreen) {
            auto b = value.boolean();
            if (!b) return AXError::illegalArgument;
            bool target = *b;
            if (w.fullScreenTransition > Duration{0}) {
                SimWindowID id = w.id;
                afterDelay(w.fullScreenTransition, [id, target](SimWorld& world) {
                    auto it = world.windows_.find(id);
                    if (it != world.windows_.end() && !it->second.closed) world.setWindowFullScreen(id, target);
                });
            } else {
                setWindowFullScreen(w.id, target);
            }
            return AXError::success;
        }
        return AXError::attributeUnsupported;
    };
    AXError result = perform();
    journal_[index].result = result;
    return result;
}

AXError SimWorld::setFrame(AXElement element, Point position, Size size) {
    const AXError moved = setAttributeValue(element, AXAttribute::position, AXValue(position));
    const AXError sized = setAttributeValue(element, AXAttribute::size, AXValue(size));
    return moved != AXError::success ? moved : sized;
}

AXError SimWorld::performAction(AXElement element, std::string_view action) {
    SimCall call;
    call.kind = SimCallKind::axAction;
    call.name = std::string(action);
    auto found = windows_.find(element.raw);
    if (found != windows_.end()) {
        call.pid = found->second.pid;
        call.window = element.raw;
    }
    std::size_t index = journal_.size();
    enterCall(call, latencyOf(element));
    AXError result = AXError::actionUnsupported;
    if (!settings.trusted) {
        result = AXError::apiDisabled;
    } else if (auto dockResult = dock_->performAction(element, action)) {
        result = *dockResult;
    } else if (found != windows_.end() && !found->second.closed && action == "AXRaise") {
        raise(found->first);
        result = AXError::success;
    }
    journal_[index].result = result;
    return result;
}

RemoteTokenFunction SimWorld::createWithRemoteToken() {
    SimCall lookup;
    lookup.kind = SimCallKind::axRemoteTokenLookup;
    record(lookup);
    if (!settings.remoteTokenAvailable) return {};
    return [this](const std::vector<std::uint8_t>& token) -> AXElement {
        SimCall call;
        call.kind = SimCallKind::axRemoteToken;
        if (token.size() != 20) {
            enterCall(call, Duration{0});
            return AXElement{};
        }
        auto le32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | token[at + i];
            return v;
        };
        std::uint64_t raw = 0;
        for (int i = 7; i >= 0; --i) raw = (raw << 8) | token[12 + i];
        Pid pid = static_cast<Pid>(le32(0));
        std::int64_t elementID = static_cast<std::int64_t>(raw);
        call.pid = pid;
        call.name = std::to_string(elementID);
        enterCall(call, Duration{0});
        if (le32(4) != 0 || le32(8) != 0x636F636F) return AXElement{};
        SimApp* app = findApplication(pid);
        if (!app || !app->running) return AXElement{};
        for (SimWindowID id : app->windows) {
            const SimWindow& w = windows_.at(id);
            if (!w.closed && w.remoteElementID == elementID) return AXElement{id};
        }
        return AXElement{};
    };
}

bool SimWorld::isProcessTrusted() {
    SimCall call;
    call.kind = SimCallKind::axTrustCheck;
    enterCall(call, Duration{0});
    return settings.trusted;
}

bool SimWorld::isProcessTrustedWithOptions(bool prompt) {
    SimCall call;
    call.kind = SimCallKind::axTrustCheck;
    call.flag = prompt;
    enterCall(call, Duration{0});
    if (prompt && !settings.trusted) ++prompts_;
    return settings.trusted;
}

// ----- Window list -----

bool SimWorld::isOnScreen(const SimWindow& w) const {
    auto it = apps_.find(w.pid);
    if (it == apps_.end() || !it->second.running || it->second.hidden) return false;
    return !w.closed && !w.minimized && w.onCurrentSpace;
}

WindowListAnswer SimWorld::copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow) {
    SimCall call;
    call.kind = SimCallKind::windowList;
    call.options = options;
    call.name = std::to_string(relativeToWindow);
    enterCall(call, Duration{0});
    if (settings.windowListOverride) return *settings.windowListOverride;

    const bool onScreenOnly = options & WindowListOption::onScreenOnly;
    const bool excludeDesktop = options & WindowListOption::excludeDesktopElements;
    std::vector<std::optional<WindowInfo>> items;
    for (const Slot& slot : stacking_) {
        if (slot.window == 0) {
            if (onScreenOnly && !slot.rawOnScreen) continue;
            if (excludeDesktop && slot.rawDesktopElement) continue;
            items.push_back(slot.raw);
            continue;
        }
        const SimWindow& w = windows_.at(slot.window);
        const SimApp* app = &apps_.at(w.pid);
        if (!app->running || w.closed) continue;
        bool onScreen = isOnScreen(w);
        if (onScreenOnly && !onScreen) continue;
        WindowInfo info;
        info[WindowInfoKey::number] = static_cast<std::int64_t>(w.id);
        info[WindowInfoKey::ownerPID] = static_cast<std::int64_t>(w.pid);
        if (app->name) info[WindowInfoKey::ownerName] = *app->name;
        info[WindowInfoKey::bounds] = WindowInfoRead::boundsDictionary(w.frame);
        info[WindowInfoKey::layer] = w.layer;
        if (w.alpha) info[WindowInfoKey::alpha] = *w.alpha;
        if (onScreen) info[WindowInfoKey::isOnScreen] = true;
        items.emplace_back(std::move(info));
    }
    return WindowListAnswer{std::move(items)};
}

// ----- Displays -----

std::optional<std::uint32_t> SimWorld::activeDisplayCount() {
    SimCall call;
    call.kind = SimCallKind::activeDisplays;
    enterCall(call, Duration{0});
    if (settings.displayCountFails) return std::nullopt;
    return static_cast<std::uint32_t>(displays_.size());
}

std::optional<std::vector<DisplayID>> SimWorld::activeDisplayList(std::uint32_t maxDisplays) {
    SimCall call;
    call.kind = SimCallKind::activeDisplays;
    call.options = maxDisplays;
    call.flag = true;
    enterCall(call, Duration{0});
    if (settings.displayListFails) return std::nullopt;
    std::uint32_t limit = maxDisplays;
    if (settings.displayListLimit) limit = std::min(limit, *settings.displayListLimit);
    std::vector<DisplayID> ids;
    for (const auto& d : displays_) {
        if (ids.size() >= limit) break;
        ids.push_back(d.id);
    }
    return ids;
}

Rect SimWorld::displayBounds(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.bounds;
    return Rect{};
}

std::optional<std::string> SimWorld::displayUUID(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.uuid;
    return std::nullopt;
}

std::uint32_t SimWorld::vendorNumber(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.vendor;
    return 0;
}

std::uint32_t SimWorld::modelNumber(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.model;
    return 0;
}

std::uint32_t SimWorld::serialNumber(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.serial;
    return 0;
}

bool SimWorld::isBuiltin(DisplayID id) {
    for (const auto& d : displays_)
        if (d.id == id) return d.builtin;
    return false;
}

std::vector<ScreenInfo> SimWorld::screens() {
    SimCall call;
    call.kind = SimCallKind::screens;
    enterCall(call, Duration{0});
    if (displays_.empty()) return {};
    // The toolkit's y axis grows upwards from the bottom of the primary display, the one
    // at the global origin.
    double primaryHeight = displays_.front().bounds.height();
    for (const auto& d : displays_)
        if (d.bounds.origin.x == 0 && d.bounds.origin.y == 0) {
            primaryHeight = d.bounds.height();
            break;
        }
    auto toToolkit = [&](const Rect& r) { return Rect::make(r.minX(), primaryHeight - r.maxY(), r.width(), r.height()); };
    std::vector<ScreenInfo> out;
    for (const auto& d : displays_) {
        ScreenInfo s;
        s.screenNumber = d.screenNumber;
        s.localizedName = d.name;
        s.frame = toToolkit(d.bounds);
        s.visibleFrame = toToolkit(d.visibleFrame);
        out.push_back(std::move(s));
    }
    return out;
}

void SimWorld::registerReconfigurationCallback(DisplayReconfigurationCallback callback) {
    SimCall call;
    call.kind = SimCallKind::registerDisplayCallback;
    enterCall(call, Duration{0});
    displayCallbacks_.push_back(std::move(callback));
}

// ----- Workspace -----

std::vector<RunningApplication> SimWorld::runningApplications() {
    SimCall call;
    call.kind = SimCallKind::runningApplications;
    enterCall(call, Duration{0});
    std::vector<RunningApplication> out;
    for (Pid pid : appOrder_) {
        const SimApp& app = apps_.at(pid);
        if (!app.running) continue;
        out.push_back(runningApplicationOf(app));
    }
    return out;
}

Pid SimWorld::currentProcessID() { return settings.ownPID; }

std::optional<std::string> SimWorld::urlForApplication(const std::string& bundleIdentifier) {
    SimCall call;
    call.kind = SimCallKind::urlForApplication;
    call.name = bundleIdentifier;
    enterCall(call, Duration{0});
    auto it = installed_.find(bundleIdentifier);
    if (it == installed_.end()) return std::nullopt;
    return it->second.location;
}

void SimWorld::openApplication(const std::string& location, bool activates) {
    SimCall call;
    call.kind = SimCallKind::openApplication;
    call.name = location;
    call.flag = activates;
    enterCall(call, Duration{0});
    for (const auto& [bundleID, entry] : installed_) {
        if (entry.location != location) continue;
        if (findApplication(std::string_view(bundleID))) return;  // already running: nothing to launch
        std::string id = bundleID;
        if (entry.launchDelay > Duration{0})
            afterDelay(entry.launchDelay, [id](SimWorld& world) {
                if (!world.findApplication(std::string_view(id))) world.launch(id);
            });
        else
            launch(id);
        return;
    }
}

bool SimWorld::accessibilityDisplayShouldReduceMotion() {
    SimCall call;
    call.kind = SimCallKind::reduceMotion;
    enterCall(call, Duration{0});
    return settings.reduceMotion;
}

void SimWorld::addDidBecomeActiveObserver(std::function<void()> handler) {
    activationObservers_.push_back(std::move(handler));
}

// ----- Workspace notifications, hiding and the frontmost application -----

void SimWorld::postApplicationNotification(WorkspaceNotification notification, std::optional<Pid> pid) {
    std::optional<RunningApplication> subject;
    if (pid) subject = runningApplicationOf(application(*pid));
    for (const auto& [kind, handler] : applicationObservers_) {
        if (kind != notification) continue;
        loop_.post([handler, subject] { handler(subject); });
    }
}

std::uint64_t SimWorld::addApplicationObserver(WorkspaceNotification notification,
                                               ApplicationNotificationHandler handler) {
    applicationObservers_.emplace_back(notification, std::move(handler));
    return applicationObservers_.size();
}

std::optional<RunningApplication> SimWorld::frontmostApplication() {
    SimCall call;
    call.kind = SimCallKind::frontmostApplication;
    enterCall(call, Duration{0});
    if (!settings.frontmostPID) return std::nullopt;
    const SimApp* app = findApplication(*settings.frontmostPID);
    if (!app || !app->running) return std::nullopt;
    return runningApplicationOf(*app);
}

bool SimWorld::setHidden(SimCallKind kind, Pid pid, bool hidden) {
    SimCall call;
    call.kind = kind;
    call.pid = pid;
    enterCall(call, Duration{0});
    SimApp* app = findApplication(pid);
    if (!app || !app->running) return false;
    if (hidden && app->refusesHide) return false;
    app->hidden = hidden;
    return true;
}

bool SimWorld::hide(Pid pid) { return setHidden(SimCallKind::hide, pid, true); }
bool SimWorld::unhide(Pid pid) { return setHidden(SimCallKind::unhide, pid, false); }

// ----- Hiding, quitting, the desktop picture and full-screen changes -----

bool SimWorld::terminate(Pid pid) {
    SimCall call;
    call.kind = SimCallKind::terminate;
    call.pid = pid;
    enterCall(std::move(call), Duration{0});
    SimApp* app = findApplication(pid);
    if (!app || !app->running) return false;
    if (!app->quitsAfter) return true;  // asked; it stays
    if (*app->quitsAfter <= Duration{0}) {
        quit(pid);
    } else {
        afterDelay(*app->quitsAfter, [pid](SimWorld& world) {
            SimApp* later = world.findApplication(pid);
            if (later && later->running) world.quit(pid);
        });
    }
    return true;
}

bool SimWorld::setDesktopImage(const std::string& fileURL, std::size_t screenIndex) {
    SimCall call;
    call.kind = SimCallKind::setDesktopImage;
    call.name = fileURL;
    call.options = static_cast<std::uint32_t>(screenIndex);
    enterCall(std::move(call), Duration{0});
    if (desktopImageFails || screenIndex >= displays_.size()) return false;
    desktopImages[displays_[screenIndex].id] = fileURL;
    return true;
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
