#include "engine/windows/WindowSnapshotter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/base/Text.h"

namespace ordalux::WindowSnapshotter {

namespace {

double overlapArea(const Rect& a, const Rect& b) {
    auto i = a.intersection(b);
    return i ? i->width() * i->height() : 0;
}

bool joins(const Rect& frame, const Rect& bounds) {
    auto near = [](double a, double b) { return std::abs(a - b) <= joinTolerance; };
    Rect f = frame.standardized(), g = bounds.standardized();
    return near(f.minX(), g.minX()) && near(f.minY(), g.minY()) && near(f.width(), g.width()) &&
           near(f.height(), g.height());
}

}  // namespace

std::vector<CGEntry> cgEntries(const Platform& platform) {
    auto entries =
        platform.windowList
            .copyWindowInfo(WindowListOption::onScreenOnly | WindowListOption::excludeDesktopElements)
            .dictionaries();
    if (!entries) return {};
    const Pid own = platform.workspace.currentProcessID();
    std::vector<CGEntry> out;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const WindowInfo& entry = (*entries)[i];
        auto layer = WindowInfoRead::integer(entry, WindowInfoKey::layer);
        if (!layer || *layer != 0) continue;
        auto pid = WindowInfoRead::integer32(entry, WindowInfoKey::ownerPID);
        if (!pid || *pid == own) continue;
        auto bounds = WindowInfoRead::rect(entry, WindowInfoKey::bounds);
        if (!bounds) continue;
        Rect b = bounds->standardized();
        if (!(b.width() >= minimumSide && b.height() >= minimumSide)) continue;
        if (auto alpha = WindowInfoRead::number(entry, WindowInfoKey::alpha); alpha && !(*alpha > 0))
            continue;
        out.push_back(CGEntry{*pid, *bounds, static_cast<std::int64_t>(i)});
    }
    return out;
}

std::vector<RunningApplication> runningApplications(const Platform& platform) {
    std::vector<RunningApplication> apps = platform.workspace.runningApplications();
    for (RunningApplication& app : apps) {
        if (app.bundleIdentifier) app.bundleIdentifier = Text::repairedUtf8(*app.bundleIdentifier);
        if (app.localizedName) app.localizedName = Text::repairedUtf8(*app.localizedName);
    }
    return apps;
}

std::string displayUUID(const Rect& frame, const std::vector<DisplayInfo>& displays) {
    if (displays.empty()) return "";
    const DisplayInfo* best = &displays.front();
    double bestArea = overlapArea(best->frame, frame);
    for (std::size_t i = 1; i < displays.size(); ++i) {
        double area = overlapArea(displays[i].frame, frame);
        if (area > bestArea) {
            best = &displays[i];
            bestArea = area;
        }
    }
    return best->uuid;
}

std::vector<WindowRecord> snapshot(const Platform& platform, const std::vector<DisplayInfo>& displays) {
    std::vector<CGEntry> entries = cgEntries(platform);
    // Each process's entries in list order, and the processes in order of their first entry.
    std::vector<Pid> pids;
    std::unordered_map<Pid, std::vector<const CGEntry*>> entriesOf;
    for (const auto& e : entries) {
        auto [it, added] = entriesOf.try_emplace(e.pid);
        if (added) pids.push_back(e.pid);
        it->second.push_back(&e);
    }
    if (pids.empty()) return {};

    std::map<Pid, RunningApplication> running;
    for (auto& app : runningApplications(platform)) running.emplace(app.pid, std::move(app));

    std::vector<WindowRecord> records;
    for (Pid pid : pids) {
        auto app = running.find(pid);
        if (app == running.end()) continue;
        if (app->second.activationPolicy != ActivationPolicy::regular || !app->second.bundleIdentifier)
            continue;
        const std::string& bundleID = *app->second.bundleIdentifier;
        const std::string appName = app->second.localizedName.value_or(bundleID);
        const std::vector<const CGEntry*>& own = entriesOf[pid];

        for (const AXWindow& window : AXWindow::windows(platform.accessibility, pid)) {
            if (window.isMinimized || window.isFullScreen) continue;
            // A frame that is not a real place can never be put back; keep it out of layouts.
            if (!window.frame.isFinite()) continue;
            auto found = std::find_if(own.begin(), own.end(),
                                      [&](const CGEntry* e) { return joins(window.frame, e->bounds); });
            if (found == own.end()) continue;
            const CGEntry* entry = *found;
            WindowRecord record;
            record.appName = appName;
            record.bundleID = bundleID;
            record.title = window.title;
            record.displayUUID = displayUUID(window.frame, displays);
            record.frame = window.frame;
            record.zOrder = entry->order;
            records.push_back(std::move(record));
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const WindowRecord& a, const WindowRecord& b) { return a.zOrder < b.zOrder; });
    for (std::size_t i = 0; i < records.size(); ++i) records[i].zOrder = static_cast<std::int64_t>(i);
    return records;
}

std::vector<LiveWindowPair> liveWindows(const Platform& platform,
                                        const std::optional<std::set<std::string>>& bundleIDs,
                                        bool includeMinimized) {
    if (bundleIDs && bundleIDs->empty()) return {};
    return liveWindows(platform, runningApplications(platform), bundleIDs, includeMinimized);
}

std::vector<LiveWindowPair> liveWindows(const Platform& platform,
                                        const std::vector<RunningApplication>& running,
                                        const std::optional<std::set<std::string>>& bundleIDs,
                                        bool includeMinimized) {
    std::vector<LiveWindowPair> out;
    if (bundleIDs && bundleIDs->empty()) return out;
    std::int64_t next = 0;
    for (const auto& app : running) {
        if (app.activationPolicy != ActivationPolicy::regular || !app.bundleIdentifier) continue;
        const std::string& bundleID = *app.bundleIdentifier;
        if (bundleIDs && std::none_of(bundleIDs->begin(), bundleIDs->end(), [&](const std::string& wanted) {
                return Text::canonicallyEqual(wanted, bundleID);
            }))
            continue;
        for (AXWindow& window : AXWindow::windows(platform.accessibility, app.pid)) {
            if (!includeMinimized && window.isMinimized) continue;
            LiveWindow live{next++, bundleID, window.title, window.frame};
            out.push_back(LiveWindowPair{std::move(window), std::move(live)});
        }
    }
    return out;
}

std::set<Pid> onScreenOwnerPIDs(const Platform& platform) {
    std::set<Pid> out;
    for (const auto& e : cgEntries(platform)) out.insert(e.pid);
    return out;
}

Fingerprint fingerprint(const Platform& platform) {
    Fingerprint out;
    for (const auto& e : cgEntries(platform)) out.push_back(FingerprintEntry{e.pid, e.bounds});
    return out;
}

}  // namespace ordalux::WindowSnapshotter
