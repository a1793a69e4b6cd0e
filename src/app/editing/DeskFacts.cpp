#include "app/editing/DeskFacts.h"

#include "engine/spaces/MissionControlCheck.h"
#include "engine/windows/PermissionCenter.h"

namespace ordalux {

std::optional<bool> separateSpacesEnabled(const MissionControlCheck& check) {
    return check.separateSpacesEnabled();
}

void openMissionControlSettings(const MissionControlCheck& check) { check.openSettings(); }

AccessibilityState accessibilityState(PermissionCenter& permission) {
    if (!permission.hasAccessibility()) return AccessibilityState::notGranted;
    if (!permission.axIsFunctional()) return AccessibilityState::notWorking;
    return AccessibilityState::granted;
}

}  // namespace ordalux
