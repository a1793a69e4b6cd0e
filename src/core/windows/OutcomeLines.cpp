#include "core/windows/OutcomeLines.h"

#include <algorithm>
#include <vector>

#include "core/base/Text.h"

namespace ordalux {
namespace {

constexpr std::string_view notRunningPrefix = "skipped: ";
constexpr std::string_view notRunningSuffix = ", app not running";

// The application name of a "skipped: <name>, app not running" note.
std::optional<std::string> notRunningName(const std::string& note) {
    if (!Text::hasPrefix(note, notRunningPrefix) || !Text::hasSuffix(note, notRunningSuffix))
        return std::nullopt;
    // Both affixes are plain ASCII, so their byte lengths delimit the name in the note as written.
    if (note.size() < notRunningPrefix.size() + notRunningSuffix.size()) return std::nullopt;
    return note.substr(notRunningPrefix.size(),
                       note.size() - notRunningPrefix.size() - notRunningSuffix.size());
}

bool saysWindowsNotOpen(const std::string& note) {
    return Text::hasSuffix(note, "no windows") || Text::hasSuffix(note, "window no longer exists") ||
           Text::hasPrefix(note, "pending: ");
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

}  // namespace

std::optional<ZeroMoveReason> zeroMoveReason(const RestoreReport& report, bool hasPermission) {
    if (report.moved() != 0) return std::nullopt;
    if (report.resizeRefused != 0) return std::nullopt;
    if (!hasPermission) return ZeroMoveReason::noPermission();
    if (report.failed > 0) return ZeroMoveReason::wouldNotMove(report.failed);

    std::vector<std::string> names;
    for (const std::string& note : report.notes) {
        auto name = notRunningName(note);
        if (!name) continue;
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& n) { return Text::canonicallyEqual(n, *name); });
        if (!seen) names.push_back(std::move(*name));
    }
    if (!names.empty()) return ZeroMoveReason::notRunning(std::move(names));

    if (std::any_of(report.notes.begin(), report.notes.end(), saysWindowsNotOpen)) {
        return ZeroMoveReason::windowsNotOpen();
    }
    if (!report.unresolved.empty()) return ZeroMoveReason::windowsNotOpen();
    if (std::any_of(report.notes.begin(), report.notes.end(),
                    [](const std::string& note) { return Text::hasSuffix(note, "ignored by rule"); })) {
        return ZeroMoveReason::leftAlone();
    }
    if (report.restored <= 0) return ZeroMoveReason::nothingSaved();
    return ZeroMoveReason::alreadyInPlace();
}

std::string restoreLine(const RestoreReport& report, std::optional<std::int64_t> of, bool hasPermission) {
    const auto reason = zeroMoveReason(report, hasPermission);
    if (!reason) {
        std::string line = "Put back " + std::to_string(report.restored);
        if (of) line += " of " + std::to_string(*of);
        return line + " windows";
    }
    switch (reason->kind) {
        case ZeroMoveReason::Kind::alreadyInPlace:
            return "Windows already in place";
        case ZeroMoveReason::Kind::nothingSaved:
            return "Nothing to put back";
        default:
            return "Nothing moved: " + reason->clause();
    }
}

std::string sceneLine(const RestoreReport& report, std::string_view sceneName, bool hasPermission) {
    if (report.placed() == 0) {
        if (hasPermission && report.sceneOutcome() == ScenePlacementOutcome::pending) {
            return "Applying " + std::string(sceneName) + ": waiting for windows to open";
        }
        if (const auto reason = zeroMoveReason(report, hasPermission)) {
            return std::string(sceneName) + ": nothing moved, " + reason->clause();
        }
    }
    return report.appliedLine(sceneName);
}

std::string retryTallyLine(const SceneRetryTally& tally, std::string_view sceneName,
                           std::int64_t placedBefore, const std::optional<ZeroMoveReason>& firstReason) {
    const std::int64_t total = placedBefore + tally.initialUnresolved;
    const std::int64_t placed = total - tally.remaining;
    const std::int64_t missing = tally.remaining - tally.failed;  // windows that never appeared

    if (placed == 0 && tally.failed == 0 && firstReason) {
        return std::string(sceneName) + ": nothing moved, " + firstReason->clause();
    }
    std::vector<std::string> parts;
    if (tally.failed >= 1) parts.push_back(std::to_string(tally.failed) + " didn\u2019t move");
    if (missing >= 1) parts.push_back(std::to_string(missing) + " didn\u2019t appear");

    if (placed < 1) {
        return std::string(sceneName) + ": nothing moved, " +
               (parts.empty() ? std::string("the windows didn\u2019t appear") : joined(parts));
    }
    std::string line = "Applied " + std::string(sceneName) + ": " + std::to_string(placed) +
                       (placed == 1 ? " window" : " windows");
    if (!parts.empty()) line += ", " + joined(parts);
    return line;
}

}  // namespace ordalux
