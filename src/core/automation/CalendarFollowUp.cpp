#include "core/automation/CalendarFollowUp.h"

#include <algorithm>
#include <limits>

namespace ordalux {

void FiredMeetings::prune(Date before) {
    std::erase_if(keys_, [&](const auto& key) { return key.second < before; });
}

namespace CalendarFollowUp {

const char* caseName(Action::Case kind) {
    switch (kind) {
        case Action::Case::keep:
            return "keep";
        case Action::Case::stopFollowing:
            return "stopFollowing";
        case Action::Case::cancelCountdown:
            return "cancelCountdown";
        case Action::Case::revert:
            return "revert";
        case Action::Case::leaveAlone:
            return "leaveAlone";
    }
    return "";
}

bool isWithin(Date earlier, Date later, std::int64_t minutes, std::int64_t extraSeconds) {
    // Whole seconds that still convert to the clock's ticks; the span between two dates lies
    // within one second more than that either way, so a bound beyond it decides alone.
    constexpr std::int64_t widest =
        std::numeric_limits<Date::rep>::max() / (Date::period::den / Date::period::num);
    if (minutes > (widest - extraSeconds) / 60) return true;
    if (minutes < -(widest + extraSeconds) / 60) return false;
    const std::int64_t bound = minutes * 60 + extraSeconds;
    return later - earlier <= std::chrono::seconds{bound};
}

Action decide(const Phase& phase, Date trackedStart, std::optional<Date> currentStart, Date now,
              std::int64_t leadMinutes) {
    using Case = Action::Case;
    if (!currentStart) {
        if (trackedStart <= now) return Action::of(Case::stopFollowing);
    } else if (*currentStart <= now) {
        return Action::of(Case::stopFollowing);
    } else {
        if (isWithin(now, *currentStart, leadMinutes, slipAllowanceSeconds))
            return Action::keep(*currentStart);
    }
    // The meeting was cancelled or moved away.
    if (std::holds_alternative<Phase::Countdown>(phase.value)) return Action::of(Case::cancelCountdown);
    const auto& applied = std::get<Phase::Applied>(phase.value);
    if (!applied.sceneStillActive) return Action::of(Case::stopFollowing);
    switch (applied.desk) {
        case Desk::settling:
            return Action::keep(trackedStart);
        case Desk::untouched:
            return Action::of(Case::revert);
        case Desk::changed:
            break;
    }
    return Action::of(Case::leaveAlone);
}

bool deskUnchanged(const Fingerprint& baseline, const Fingerprint& current) {
    Fingerprint rest = current;
    for (const FingerprintEntry& entry : baseline) {
        auto found = std::find(rest.begin(), rest.end(), entry);
        if (found == rest.end()) return false;
        rest.erase(found);
    }
    return rest.empty();
}

Desk deskForStep(const std::optional<Fingerprint>& baseline, bool applierSettling, const Fingerprint& current,
                 std::optional<Fingerprint>& newBaseline) {
    if (baseline) {
        const Desk desk = deskUnchanged(*baseline, current) ? Desk::untouched : Desk::changed;
        newBaseline.reset();  // may be the very object `baseline` refers to
        return desk;
    }
    if (applierSettling) {
        newBaseline.reset();
        return Desk::settling;
    }
    newBaseline = current;
    return Desk::settling;
}

}  // namespace CalendarFollowUp

}  // namespace ordalux
