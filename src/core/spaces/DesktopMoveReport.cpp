#include "core/spaces/DesktopMoveReport.h"

namespace ordalux {

std::string toString(DesktopMoveOutcome outcome) {
    switch (outcome) {
        case DesktopMoveOutcome::moved:
            return "moved";
        case DesktopMoveOutcome::rolledBack:
            return "rolled_back";
        case DesktopMoveOutcome::unreachableDesktop:
            return "unreachable_desktop";
        case DesktopMoveOutcome::dockRefused:
            return "dock_refused";
        case DesktopMoveOutcome::noHotkeyPath:
            return "no_hotkey_path";
        case DesktopMoveOutcome::noWindow:
            return "no_window";
        case DesktopMoveOutcome::skippedPinned:
            return "skipped_pinned";
        case DesktopMoveOutcome::stageManager:
            return "stage_manager";
    }
    return "";
}

std::optional<DesktopMoveOutcome> desktopMoveOutcomeFromString(std::string_view raw) {
    for (auto outcome :
         {DesktopMoveOutcome::moved, DesktopMoveOutcome::rolledBack, DesktopMoveOutcome::unreachableDesktop,
          DesktopMoveOutcome::dockRefused, DesktopMoveOutcome::noHotkeyPath, DesktopMoveOutcome::noWindow,
          DesktopMoveOutcome::skippedPinned, DesktopMoveOutcome::stageManager}) {
        if (toString(outcome) == raw) return outcome;
    }
    return std::nullopt;
}

}  // namespace ordalux
