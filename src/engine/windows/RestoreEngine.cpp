#include "engine/windows/RestoreEngine.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/AppLog.h"
#include "core/base/Text.h"
#include "core/windows/PlacementCheck.h"
#include "core/windows/WindowMatcher.h"
#include "engine/windows/AXWindow.h"
#include "engine/windows/WindowGlider.h"
#include "engine/windows/WindowSnapshotter.h"

namespace ordalux {

namespace RestoreNotes {
namespace {
std::string quoted(const std::string& title) { return "\u201c" + title + "\u201d"; }
}  // namespace

std::string ignoredByRule(const std::string& appName) { return "skipped: " + appName + ", ignored by rule"; }
std::string appNotRunning(const std::string& appName) { return "skipped: " + appName + ", app not running"; }
std::string reopened(const std::string& appName) { return "reopened: " + appName + ", no windows"; }
std::string noWindows(const std::string& appName) { return "skipped: " + appName + ", no windows"; }
std::string windowGone(const std::string& appName, const std::string& title) {
    return "skipped: " + appName + " " + quoted(title) + ", window no longer exists";
}
std::string resizeRefused(const std::string& appName, const std::string& title) {
    return "resize refused: " + appName + " " + quoted(title) + ", app kept its own size";
}
std::string couldNotMove(const std::string& appName, const std::string& title) {
    return "failed: " + appName + " " + quoted(title) + ", could not move";
}
}  // namespace RestoreNotes

namespace {

struct PlannedMove {
    WindowRecord record;
    AXWindow window;
    bool resize = false;
    bool wasInPlace = false;
};

// One application's saved records, in layout order.
struct Group {
    std::string key;  // canonical form of the bundle identifier
    std::vector<WindowRecord> records;
};

std::vector<Group> groupByApplication(const std::vector<WindowRecord>& windows) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> indexOf;
    for (const WindowRecord& record : windows) {
        auto [it, added] = indexOf.try_emplace(Text::nfc(record.bundleID), groups.size());
        if (added) groups.push_back(Group{it->first, {}});
        groups[it->second].records.push_back(record);
    }
    return groups;
}

// The running applications of one restore, fetched once and found by the canonical form of
// their bundle identifiers.
class RunningApplications {
  public:
    explicit RunningApplications(std::vector<RunningApplication> apps) {
        for (RunningApplication& app : apps) {
            if (!app.bundleIdentifier) continue;
            byKey_[Text::nfc(*app.bundleIdentifier)].push_back(std::move(app));
        }
    }

    // Those with this identifier (in canonical form), in the workspace's order.
    const std::vector<RunningApplication>& with(const std::string& key) const {
        auto found = byKey_.find(key);
        return found == byKey_.end() ? none_ : found->second;
    }

  private:
    std::unordered_map<std::string, std::vector<RunningApplication>> byKey_;
    std::vector<RunningApplication> none_;
};

// Clears the busy flag on every way out of a restore.
class RestoringScope {
  public:
    explicit RestoringScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~RestoringScope() { flag_ = false; }
    RestoringScope(const RestoringScope&) = delete;
    RestoringScope& operator=(const RestoringScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace

std::shared_ptr<RestoreEngine> RestoreEngine::create(Platform platform, std::shared_ptr<AppRuleStore> rules) {
    return std::make_shared<RestoreEngine>(Passkey{}, platform, std::move(rules));
}

RestoreEngine::RestoreEngine(Passkey, Platform platform, std::shared_ptr<AppRuleStore> rules)
    : platform_(platform), rules_(std::move(rules)) {}

RestoreReport RestoreEngine::apply(const Layout& layout, bool alsoRestoreSize, bool revive, bool recordUndo) {
    const Duration start = platform_.loop.now();
    RestoringScope restoring(isRestoring_);

    // Undo may hand back the very layout it is about to replace: keep it alive.
    std::optional<Layout> heldSource;
    const Layout* source = &layout;
    if (recordUndo) {
        Layout undo;
        undo.configID = layout.configID;
        undo.name = layout.name;
        undo.layoutName = "Undo";
        undo.savedAt = platform_.loop.wallNow();
        undo.displays = layout.displays;
        undo.windows = WindowSnapshotter::snapshot(platform_, layout.displays);
        if (lastUndo_ && &layout == &*lastUndo_) {
            heldSource = std::move(*lastUndo_);
            source = &*heldSource;
        }
        lastUndo_ = std::move(undo);
    }

    RestoreReport report;
    std::vector<PlannedMove> planned;
    std::vector<WindowRecord> unminimized;
    const RunningApplications running(WindowSnapshotter::runningApplications(platform_));

    for (Group& group : groupByApplication(source->windows)) {
        const WindowRecord& first = group.records.front();
        const std::string& name = first.appName;
        const std::string& bundleID = first.bundleID;
        const int count = static_cast<int>(group.records.size());
        const AppRule rule = rules_ ? rules_->rule(bundleID) : AppRule{bundleID, false, false};

        if (rule.ignored) {
            report.skipped += count;
            report.notes.push_back(RestoreNotes::ignoredByRule(name));
            continue;
        }

        const std::vector<RunningApplication>& apps = running.with(group.key);
        const std::vector<LiveWindowPair> pairs =
            WindowSnapshotter::liveWindows(platform_, apps, std::set<std::string>{bundleID}, revive);

        if (pairs.empty()) {
            if (apps.empty()) {
                report.skipped += count;
                report.notes.push_back(RestoreNotes::appNotRunning(name));
            } else if (auto location =
                           revive ? platform_.workspace.urlForApplication(bundleID) : std::nullopt) {
                platform_.workspace.openApplication(*location, false);
                report.reopenedApps.push_back(bundleID);
                report.notes.push_back(RestoreNotes::reopened(name));
            } else {
                report.skipped += count;
                report.notes.push_back(RestoreNotes::noWindows(name));
            }
            report.unresolved.insert(report.unresolved.end(), group.records.begin(), group.records.end());
            continue;
        }

        std::vector<LiveWindow> live;
        live.reserve(pairs.size());
        std::unordered_map<std::int64_t, const LiveWindowPair*> pairWithID;
        for (const LiveWindowPair& pair : pairs) {
            live.push_back(pair.live);
            pairWithID.emplace(pair.live.id, &pair);
        }
        const bool resize = alsoRestoreSize || rule.restoreSize;

        for (MatchResult& result : WindowMatcher::match(group.records, live)) {
            const LiveWindowPair* pair = nullptr;
            if (result.liveID) {
                auto it = pairWithID.find(*result.liveID);
                if (it != pairWithID.end()) pair = it->second;
            }
            if (!pair) {
                report.skipped += 1;
                report.notes.push_back(RestoreNotes::windowGone(result.record.appName, result.record.title));
                report.unresolved.push_back(std::move(result.record));
                continue;
            }
            const AXWindow& window = pair->window;
            const bool wasInPlace =
                !window.isMinimized && PlacementCheck::landed(result.record.frame, pair->live.frame, resize,
                                                              PlacementCheck::tolerance);
            if (revive && window.isMinimized) {
                window.setMinimized(false);
                report.unminimized += 1;
                unminimized.push_back(result.record);
            }
            planned.push_back(PlannedMove{std::move(result.record), window, resize, wasInPlace});
        }
    }

    // Every window goes to its target in one glide, after all applications were visited.
    std::vector<WindowGlider::Move> moves;
    moves.reserve(planned.size());
    for (const PlannedMove& move : planned) moves.push_back({move.window, move.record.frame, move.resize});
    const bool animated = animationEnabled ? animationEnabled() : true;
    WindowGlider::perform(platform_, moves, animated);

    for (PlannedMove& move : planned) {
        const std::optional<Rect> actual =
            move.window.accessibility ? AXWindow::readFrame(*move.window.accessibility, move.window.element)
                                      : std::nullopt;
        const PlacementOutcome outcome =
            actual
                ? PlacementCheck::outcome(move.record.frame, *actual, move.resize, PlacementCheck::tolerance)
                : PlacementOutcome::missed;
        switch (outcome) {
            case PlacementOutcome::landed:
                report.restored += 1;
                if (move.wasInPlace) report.alreadyInPlace += 1;
                break;
            case PlacementOutcome::sizeRefused:
                report.resizeRefused += 1;
                report.notes.push_back(RestoreNotes::resizeRefused(move.record.appName, move.record.title));
                break;
            case PlacementOutcome::missed:
                report.failed += 1;
                report.notes.push_back(RestoreNotes::couldNotMove(move.record.appName, move.record.title));
                report.unresolved.push_back(std::move(move.record));
                break;
        }
    }

    // A window just brought back from the Dock gets one more pass. Equal records have equal
    // frames: compare those first, and the texts (by canonical equivalence) only then.
    for (WindowRecord& record : unminimized) {
        const bool listed =
            std::any_of(report.unresolved.begin(), report.unresolved.end(),
                        [&](const WindowRecord& r) { return r.frame == record.frame && r == record; });
        if (!listed) report.unresolved.push_back(std::move(record));
    }

    report.duration = toSeconds(platform_.loop.now() - start);

    AppLog& log = AppLog::shared();
    log.log("restore report: " + report.summary());
    for (const std::string& note : report.notes) log.log("  " + note);
    return report;
}

std::optional<RestoreReport> RestoreEngine::undoLast(bool alsoRestoreSize) {
    if (!lastUndo_) return std::nullopt;
    Layout taken = std::move(*lastUndo_);
    lastUndo_.reset();
    return apply(taken, alsoRestoreSize, false, true);
}

}  // namespace ordalux
