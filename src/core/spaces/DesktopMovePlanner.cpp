#include "core/spaces/DesktopMovePlanner.h"

#include <algorithm>
#include <set>

#include "core/base/Text.h"

namespace ordalux::DesktopMovePlanner {

Plan plan(const std::map<std::string, SpaceInfo>& resolved, const Bindings& bindings) {
    const Bindings normalized = SpacesPlist::normalizedBindings(bindings);
    // Bundle identifiers are the same when canonically equivalent, here as everywhere else.
    std::set<std::string> boundKeys;
    for (const auto& [key, space] : normalized) boundKeys.insert(Text::nfc(key));

    Plan result;
    // Groups in the order their first application is met (the map's ascending order), so
    // that groups equal in display and index still come out the same way every time.
    for (const auto& [bundleID, space] : resolved) {
        if (boundKeys.contains(Text::nfc(Text::lowercased(bundleID)))) {
            result.pinned.push_back(bundleID);
            continue;
        }
        auto group = std::find_if(result.groups.begin(), result.groups.end(),
                                  [&](const DesktopMoveGroup& g) { return g.target.uuid == space.uuid; });
        if (group == result.groups.end()) {
            result.groups.push_back(DesktopMoveGroup{space, {bundleID}});
        } else {
            group->bundleIDs.push_back(bundleID);
        }
    }

    std::sort(result.pinned.begin(), result.pinned.end());
    for (DesktopMoveGroup& group : result.groups) std::sort(group.bundleIDs.begin(), group.bundleIDs.end());
    std::stable_sort(result.groups.begin(), result.groups.end(),
                     [](const DesktopMoveGroup& a, const DesktopMoveGroup& b) {
                         if (a.target.displayID != b.target.displayID)
                             return a.target.displayID < b.target.displayID;
                         return a.target.index < b.target.index;
                     });
    return result;
}

std::vector<std::int64_t> dockDisplayCandidates(std::int64_t displayIndex, std::int64_t displayCount) {
    const std::int64_t own = displayIndex + 1;
    std::vector<std::int64_t> result{own};
    const std::int64_t last = std::max<std::int64_t>(displayCount, 1);
    for (std::int64_t n = 1; n <= last; ++n) {
        if (n != own) result.push_back(n);
    }
    return result;
}

}  // namespace ordalux::DesktopMovePlanner
