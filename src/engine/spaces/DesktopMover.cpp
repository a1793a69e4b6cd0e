#include "engine/spaces/DesktopMover.h"

#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "core/spaces/DesktopMovePlanner.h"
#include "core/spaces/DesktopResolution.h"
#include "core/spaces/DesktopRules.h"
#include "core/spaces/SpaceBindingGuard.h"
#include "engine/spaces/BindingWaits.h"
#include "engine/spaces/DockMenuDriver.h"
#include "engine/spaces/SpaceSwitcher.h"
#include "engine/windows/DisplayWatcher.h"

namespace ordalux {

namespace {

constexpr const char* stageManagerDetail = "Stage Manager is on; Ordalux leaves Desktops alone while it is";
constexpr const char* noSpacesDetail = "SkyLight returned no Desktops";
constexpr const char* pinnedDetail = "pinned to a Desktop in the Dock's Options menu; left where it is";
constexpr const char* noWindowDetail = "no window to move";

void log(const std::string& message) { AppLog::shared().log("desktops: " + message); }

// The reports of one run, each logged as it is made.
class Reports {
  public:
    explicit Reports(MainLoop& loop) : loop_(loop) {}

    void record(const std::string& bundleID, DesktopMoveOutcome outcome, Duration since, std::string detail) {
        std::string line = bundleID + " " + toString(outcome);
        if (!detail.empty()) line += ": " + detail;
        log(line);
        list.push_back(
            {bundleID, outcome, DesktopRules::wholeMilliseconds(loop_.now() - since), std::move(detail)});
    }

    std::vector<DesktopMoveReport> list;

  private:
    MainLoop& loop_;
};

}  // namespace

std::shared_ptr<DesktopMover> DesktopMover::create(Platform platform, SkyLightSpaces& skyLight) {
    return std::make_shared<DesktopMover>(Passkey{}, platform, skyLight);
}

DesktopMover::DesktopMover(Passkey, Platform platform, SkyLightSpaces& skyLight)
    : platform_(platform), skyLight_(skyLight), reader_(platform.preferences, skyLight) {}

std::optional<std::int64_t> DesktopMover::cachedDockNumber(const std::string& displayID) const {
    auto it = dockNumbers_.find(displayID);
    if (it == dockNumbers_.end()) return std::nullopt;
    return it->second;
}

Task<std::vector<DesktopMoveReport>> DesktopMover::run(std::map<std::string, std::string> assignments,
                                                       std::string sceneName, IsSuperseded isSuperseded) {
    return runTask(shared_from_this(), std::move(assignments), std::move(sceneName), std::move(isSuperseded));
}

DesktopMover::Run DesktopMover::runner() {
    return [self = shared_from_this()](std::map<std::string, std::string> assignments, std::string sceneName,
                                       IsSuperseded isSuperseded) {
        return self->run(std::move(assignments), std::move(sceneName), std::move(isSuperseded));
    };
}

bool DesktopMover::stageManagerEnabled() {
    return DesktopRules::stageManagerEnabled(
        platform_.preferences.copyValue(stageManagerKey, stageManagerDomain));
}

const DesktopMover::Screen* DesktopMover::Screens::find(const std::string& displayID) const {
    // The Spaces data names the main display "Main" rather than by its UUID.
    const std::string& key = displayID == "Main" && mainUUID ? *mainUUID : displayID;
    auto it = byUUID.find(key);
    return it == byUUID.end() ? nullptr : &it->second;
}

DesktopMover::Screens DesktopMover::screensByUUID(Platform& p) {
    Screens out;
    const std::vector<ScreenInfo> screens = p.displays.screens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        std::optional<DisplayID> number = DisplayWatcher::displayNumber(screens[i]);
        if (!number) continue;
        std::optional<std::string> uuid = p.displays.displayUUID(*number);
        if (!uuid) continue;
        out.byUUID.insert_or_assign(*uuid, Screen{screens[i], static_cast<std::int64_t>(i)});
        if (!out.mainUUID && p.displays.displayBounds(*number).origin == Point{0, 0}) out.mainUUID = *uuid;
    }
    return out;
}

std::int64_t DesktopMover::windowCount(Platform& p, Pid pid) {
    const WindowListAnswer answer = p.windowList.copyWindowInfo(WindowListOption::excludeDesktopElements, 0);
    if (!answer.items) return 0;
    std::int64_t count = 0;
    for (const std::optional<WindowInfo>& item : *answer.items) {
        if (!item) continue;
        if (WindowInfoRead::integer32(*item, WindowInfoKey::ownerPID) != pid) continue;
        if (item->count(WindowInfoKey::layer)) {
            std::optional<std::int64_t> layer = WindowInfoRead::integer(*item, WindowInfoKey::layer);
            if (layer && *layer != 0) continue;
        }
        auto bounds = item->find(WindowInfoKey::bounds);
        if (bounds == item->end()) continue;
        auto dict = std::get_if<std::map<std::string, double>>(&bounds->second);
        if (!dict) continue;
        auto width = dict->find("Width");
        if (width == dict->end() || !(width->second > minimumWindowWidth)) continue;
        ++count;
    }
    return count;
}

Task<std::optional<RunningApplication>> DesktopMover::waitForWindow(Platform p, std::string bundleID) {
    const Duration deadline = p.loop.now() + windowDeadline;
    while (true) {
        for (RunningApplication& app : p.workspace.runningApplicationsWithBundleIdentifier(bundleID)) {
            if (app.isTerminated) continue;
            if (app.isFinishedLaunching && windowCount(p, app.pid) > 0) co_return std::move(app);
            break;  // only the first instance that is not terminated counts
        }
        co_await pauseFor(p.loop, windowPollInterval);
        if (p.loop.now() >= deadline) co_return std::nullopt;
    }
}

Task<void> DesktopMover::waitForDockToSettle(Platform p) {
    std::vector<RunningApplication> docks =
        p.workspace.runningApplicationsWithBundleIdentifier(DockMenuDriver::dockBundleID);
    if (docks.empty()) co_return;
    std::optional<Date> started = p.processes.processStartTime(docks.front().pid);
    if (!started) co_return;
    const double age = secondsBetween(*started, p.loop.wallNow());
    if (age >= 10) co_return;
    log("the Dock restarted " + std::to_string(DesktopRules::dockAgeForLog(age)) +
        " s ago; waiting for its binding table");
    co_await sleepFor(p.loop, DesktopRules::dockSettleWait(age));
}

Task<DesktopMover::Outcome> DesktopMover::move(std::shared_ptr<DesktopMover> self, std::string bundleID,
                                               SpaceInfo target, std::int64_t screenIndex,
                                               std::int64_t screenCount) {
    Platform p = self->platform_;
    std::optional<RunningApplication> app = co_await waitForWindow(p, bundleID);
    if (!app) co_return Outcome{DesktopMoveOutcome::noWindow, noWindowDetail};

    const std::string tile = app->localizedName.value_or(bundleID);
    const std::string key = Text::lowercased(bundleID);
    const std::string unreached = "no display number reached Desktop " + std::to_string(target.index);
    const Bindings before = self->reader_.bindings();

    const std::optional<std::int64_t> cached = self->cachedDockNumber(target.displayID);
    const std::vector<std::int64_t> candidates =
        DesktopRules::dockNumberCandidates(cached, screenIndex, screenCount);
    if (candidates.empty()) co_return Outcome{DesktopMoveOutcome::dockRefused, unreached};

    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::int64_t number = candidates[i];
        const bool fromCache = cached && i == 0;
        const std::string item = screenCount == 1 ? std::string(DockMenuDriver::thisDesktop)
                                                  : DockMenuDriver::desktopOnDisplay + std::to_string(number);
        if (auto failure = co_await DockMenuDriver::press(p, tile, item))
            co_return Outcome{DesktopMoveOutcome::dockRefused, failure->description()};

        const Bindings after = co_await BindingWaits::waitForBinding(p.loop, self->reader_, key);
        const auto own = after.find(key);
        SpaceBindingGuard::Expectation intended;
        intended[key] = own == after.end() ? std::nullopt : std::optional(own->second);
        const SpaceBindingGuard::Diff unexpected =
            SpaceBindingGuard::unexpected(SpaceBindingGuard::diff(before, after), intended);

        if (!unexpected.isEmpty()) {
            const SpaceBindingGuard::Diff left =
                co_await BindingWaits::rollBack(p, self->reader_, unexpected, before, after);
            std::string detail = "the Dock also changed " + SpaceBindingGuard::describe(unexpected);
            detail += left.isEmpty() ? "; rolled that back"
                                     : "; could not undo " + SpaceBindingGuard::describe(left);
            const bool reached = own != after.end() && own->second == target.uuid;
            detail += (reached ? "; it reached Desktop " : "; it did not reach Desktop ") +
                      std::to_string(target.index);
            // The press pinned the application itself too: unpin it as a move does.
            if (own != after.end()) {
                if (auto failure = co_await DockMenuDriver::press(p, tile, DockMenuDriver::none))
                    detail += "; its own binding could not be cleared: " + failure->description();
                else if (!co_await BindingWaits::waitForBindingCleared(p.loop, self->reader_, key))
                    detail += "; the Dock kept its own binding";
            }
            co_return Outcome{DesktopMoveOutcome::rolledBack, detail};
        }

        if (own == after.end()) {
            if (fromCache) {
                // The Dock renumbered its displays: forget the number and try the others.
                self->dockNumbers_.erase(target.displayID);
                log("pressed " + item + " but no binding appeared; trying the next number");
                continue;
            }
            co_return Outcome{DesktopMoveOutcome::dockRefused,
                              "pressed " + item + " but no binding appeared"};
        }

        if (own->second != target.uuid) {
            log(item + " is not " + target.displayID + "; clearing and trying the next number");
            if (fromCache) self->dockNumbers_.erase(target.displayID);
            co_await DockMenuDriver::press(p, tile, DockMenuDriver::none);
            co_await BindingWaits::waitForBindingCleared(p.loop, self->reader_, key);
            continue;
        }

        self->dockNumbers_[target.displayID] = number;
        if (auto failure = co_await DockMenuDriver::press(p, tile, DockMenuDriver::none))
            co_return Outcome{DesktopMoveOutcome::moved,
                              "moved, but the binding could not be cleared: " + failure->description()};
        if (co_await BindingWaits::waitForBindingCleared(p.loop, self->reader_, key))
            co_return Outcome{DesktopMoveOutcome::moved, ""};
        co_return Outcome{DesktopMoveOutcome::moved, "moved, but the Dock kept the binding"};
    }
    co_return Outcome{DesktopMoveOutcome::dockRefused, unreached};
}

Task<std::vector<DesktopMoveReport>> DesktopMover::runTask(std::shared_ptr<DesktopMover> self,
                                                           std::map<std::string, std::string> assignments,
                                                           std::string sceneName, IsSuperseded isSuperseded) {
    Platform p = self->platform_;
    const Duration runStart = p.loop.now();
    const auto superseded = [&isSuperseded] { return isSuperseded && isSuperseded(); };
    Reports reports(p.loop);

    // Bundle identifiers come in ascending character-code order: the map's own order.
    if (self->stageManagerEnabled()) {
        for (const auto& [bundleID, uuid] : assignments)
            reports.record(bundleID, DesktopMoveOutcome::stageManager, runStart, stageManagerDetail);
        co_return std::move(reports.list);
    }

    const std::vector<SpaceInfo> live = self->skyLight_.liveSpaces();
    if (live.empty()) {
        for (const auto& [bundleID, uuid] : assignments)
            reports.record(bundleID, DesktopMoveOutcome::unreachableDesktop, runStart, noSpacesDetail);
        co_return std::move(reports.list);
    }

    const DesktopResolution::Result resolution = DesktopResolution::resolve(assignments, live);
    for (const auto& [bundleID, uuid] : resolution.missing)
        reports.record(bundleID, DesktopMoveOutcome::unreachableDesktop, runStart,
                       "the Desktop chosen for it no longer exists (" + uuid + ")");

    if (superseded()) {
        log("scene " + Text::inQuotes(sceneName) + " superseded before it started; moved nothing");
        co_return std::move(reports.list);
    }

    co_await waitForDockToSettle(p);

    const DesktopMovePlanner::Plan plan =
        DesktopMovePlanner::plan(resolution.resolved, self->reader_.bindings());
    for (const std::string& bundleID : plan.pinned)
        reports.record(bundleID, DesktopMoveOutcome::skippedPinned, runStart, pinnedDetail);
    if (plan.groups.empty()) co_return std::move(reports.list);

    const Screens screens = screensByUUID(p);
    std::set<std::string> connected;
    for (const auto& [uuid, screen] : screens.byUUID) connected.insert(uuid);
    if (connected != self->dockNumbersDisplays_) {
        self->dockNumbers_.clear();
        self->dockNumbersDisplays_ = connected;
    }
    const auto screenCount = static_cast<std::int64_t>(screens.byUUID.size());

    std::vector<SpaceInfo> remembered;
    for (const SpaceInfo& space : live)
        if (space.isCurrent) remembered.push_back(space);
    const std::optional<RunningApplication> frontmost = p.workspace.frontmostApplication();

    std::size_t appCount = 0;
    for (const auto& group : plan.groups) appCount += group.bundleIDs.size();
    log("scene " + Text::inQuotes(sceneName) + ": " + std::to_string(appCount) + " app(s) across " +
        std::to_string(plan.groups.size()) + " Desktop(s)");

    const std::string supersededLine =
        "scene " + Text::inQuotes(sceneName) + " superseded; left its remaining apps where they are";
    bool stopped = false;
    for (const DesktopMoveGroup& group : plan.groups) {
        if (superseded()) {
            log(supersededLine);
            break;
        }
        const Duration groupStart = p.loop.now();
        const Screen* screen = screens.find(group.target.displayID);
        if (!screen) {
            for (const std::string& bundleID : group.bundleIDs)
                reports.record(bundleID, DesktopMoveOutcome::unreachableDesktop, groupStart,
                               "no display matches " + group.target.displayID);
            continue;
        }
        if (auto failure = co_await SpaceSwitcher::go(p, self->skyLight_, group.target, screen->screen)) {
            const bool shortcutsOff = failure->kind == SpaceSwitcher::Failure::Kind::hotkeysDisabled;
            for (const std::string& bundleID : group.bundleIDs) {
                if (shortcutsOff)
                    reports.record(bundleID, DesktopMoveOutcome::noHotkeyPath, groupStart,
                                   failure->description());
                else
                    reports.record(bundleID, DesktopMoveOutcome::unreachableDesktop, groupStart,
                                   "could not switch to Desktop " + std::to_string(group.target.index) +
                                       ": " + failure->description());
            }
            continue;
        }
        for (const std::string& bundleID : group.bundleIDs) {
            if (superseded()) {
                log(supersededLine);
                stopped = true;
                break;
            }
            const Duration appStart = p.loop.now();
            auto [outcome, detail] = co_await move(self, bundleID, group.target, screen->index, screenCount);
            reports.record(bundleID, outcome, appStart, std::move(detail));
        }
        if (stopped) break;
    }

    // Every display goes back to what it showed, also after a supersession.
    for (const SpaceInfo& space : remembered) {
        const Screen* screen = screens.find(space.displayID);
        if (!screen) continue;
        if (auto failure = co_await SpaceSwitcher::go(p, self->skyLight_, space, screen->screen))
            log("could not return a display to Desktop " + std::to_string(space.index) + ": " +
                failure->description());
    }
    if (frontmost && frontmost->pid != p.workspace.currentProcessID())
        p.workspace.activate(frontmost->pid, 0);

    log("done in " + std::to_string(DesktopRules::wholeMilliseconds(p.loop.now() - runStart)) +
        " ms: " + DesktopRules::summary(reports.list));
    co_return std::move(reports.list);
}

}  // namespace ordalux
