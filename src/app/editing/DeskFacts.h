#pragma once

#include <optional>

namespace ordalux {

class MissionControlCheck;
class PermissionCenter;

// The desktop's own settings the General pane shows, read through the facilities the
// composition hands the Settings window; the pane sees only these answers.
std::optional<bool> separateSpacesEnabled(const MissionControlCheck& check);
void openMissionControlSettings(const MissionControlCheck& check);

// The Accessibility permission: granted at all, and answering when asked.
enum class AccessibilityState { granted, notGranted, notWorking };
AccessibilityState accessibilityState(PermissionCenter& permission);

}  // namespace ordalux
