#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "core/base/Date.h"
#include "core/model/LearnGate.h"

namespace ordalux {

// One meeting occurrence that fired a calendar trigger.
struct CalendarMeeting {
    std::string id;     // the calendar's event identifier, shared by a recurring series
    std::string title;  // "meeting" when the event had none
    Date start;         // moves when the follow-up tracks a meeting moved a little
    std::int64_t leadMinutes = 0;

    bool operator==(const CalendarMeeting&) const = default;
};

// Meeting occurrences already fired, by event identifier and exact start.
class FiredMeetings {
  public:
    bool contains(const std::string& id, Date start) const { return keys_.count({id, start}) != 0; }
    void insert(const std::string& id, Date start) { keys_.insert({id, start}); }
    // Drops every occurrence starting before the date; one starting at the date stays.
    void prune(Date before);
    std::size_t size() const { return keys_.size(); }

  private:
    std::set<std::pair<std::string, Date>> keys_;
};

// Whether a scene applied for a meeting stays, is reverted or is left alone when the meeting
// is moved or cancelled.
namespace CalendarFollowUp {

// How far beyond its lead time a meeting may start without counting as moved away.
inline constexpr std::int64_t slipAllowanceSeconds = 900;

// The user's windows since the meeting's scene was placed.
enum class Desk { settling, untouched, changed };

struct AppliedPhase {
    bool sceneStillActive = false;
    Desk desk = Desk::settling;
    bool operator==(const AppliedPhase&) const = default;
};
struct CountdownPhase {
    bool operator==(const CountdownPhase&) const = default;
};

struct Phase {
    using Applied = AppliedPhase;
    using Countdown = CountdownPhase;
    std::variant<Applied, Countdown> value;

    static Phase applied(bool sceneStillActive, Desk desk) { return Phase{Applied{sceneStillActive, desk}}; }
    static Phase countdown() { return Phase{Countdown{}}; }
    bool operator==(const Phase&) const = default;
};

struct Action {
    enum class Case { keep, stopFollowing, cancelCountdown, revert, leaveAlone };
    Case kind = Case::stopFollowing;
    Date start{};  // the start to track, for keep only

    static Action keep(Date start) { return Action{Case::keep, start}; }
    static Action of(Case kind) { return Action{kind, Date{}}; }
    bool operator==(const Action&) const = default;
};

// "keep", "stopFollowing", "cancelCountdown", "revert", "leaveAlone".
const char* caseName(Action::Case kind);

// Whether `later` - `earlier` is at most minutes × 60 + extraSeconds seconds, without overflow
// for any count a hand-edited file can hold.
bool isWithin(Date earlier, Date later, std::int64_t minutes, std::int64_t extraSeconds = 0);

// The decision for one follow-up step; `currentStart` is absent when the meeting is gone or
// cancelled.
Action decide(const Phase& phase, Date trackedStart, std::optional<Date> currentStart, Date now,
              std::int64_t leadMinutes);

// Equality of the two window lists as multisets of (process, frame).
bool deskUnchanged(const Fingerprint& baseline, const Fingerprint& current);

// The desk for one follow-up step. `baseline` is the one kept from earlier steps. When there is
// none and the applier has settled, `current` becomes the new baseline (returned through
// `newBaseline`), but a baseline taken in this very step cannot show that the user left the
// windows alone since the scene placed them, so the step counts as settling.
Desk deskForStep(const std::optional<Fingerprint>& baseline, bool applierSettling, const Fingerprint& current,
                 std::optional<Fingerprint>& newBaseline);

}  // namespace CalendarFollowUp

}  // namespace ordalux
