#include "core/model/SceneRetryTally.h"

#include <limits>

namespace ordalux {

void SceneRetryTally::record(const RestoreReport& report) {
    if (attempts < std::numeric_limits<int>::max()) ++attempts;
    const std::size_t count = report.unresolved.size();
    remaining = count > static_cast<std::size_t>(std::numeric_limits<int>::max())
                    ? std::numeric_limits<int>::max()
                    : static_cast<int>(count);
    failed = report.failed;
}

std::string SceneRetryTally::outcome(bool canceled) const {
    if (canceled) return "canceled";
    if (remaining == 0) return "resolved";
    if (remaining < initialUnresolved) return "partial";
    return "unresolved";
}

}  // namespace ordalux
