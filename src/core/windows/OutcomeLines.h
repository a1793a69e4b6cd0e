#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/RestoreReport.h"
#include "core/model/SceneRetryTally.h"
#include "core/windows/ZeroMoveReason.h"

namespace ordalux {

// The user's line after a restore or a scene placement, read from a report's counters and
// from the fixed wording of its notes.

// Why nothing moved; nothing when a window moved or a window kept its own size.
// `hasPermission`: Accessibility is granted and working.
std::optional<ZeroMoveReason> zeroMoveReason(const RestoreReport& report, bool hasPermission);

// "Put back 4 of 6 windows" (with `of`, the layout's window count), "Put back 4 windows",
// "Windows already in place", "Nothing to put back" or "Nothing moved: " + the reason's clause.
std::string restoreLine(const RestoreReport& report, std::optional<std::int64_t> of, bool hasPermission);

// "Applying <name>: waiting for windows to open", "<name>: nothing moved, <clause>", or the
// report's applied line.
std::string sceneLine(const RestoreReport& report, std::string_view sceneName, bool hasPermission);

// The final line after a scene's retry passes, from the tally, the windows placed before
// the passes and the reason recorded at the first placement.
std::string retryTallyLine(const SceneRetryTally& tally, std::string_view sceneName,
                           std::int64_t placedBefore, const std::optional<ZeroMoveReason>& firstReason);

}  // namespace ordalux
