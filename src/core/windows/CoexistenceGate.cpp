#include "core/windows/CoexistenceGate.h"

namespace ordalux::CoexistenceGate {

bool shouldPause(std::optional<Date> otherLaunchDate, Date ownLaunchDate, std::string_view otherBundleID,
                 std::string_view ownBundleID) {
    if (!otherLaunchDate) return false;
    if (*otherLaunchDate < ownLaunchDate) return true;
    if (*otherLaunchDate > ownLaunchDate) return false;
    return otherBundleID < ownBundleID;
}

}  // namespace ordalux::CoexistenceGate
