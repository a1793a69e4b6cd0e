#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ordalux {

// How the move of one application to its Desktop ended.
enum class DesktopMoveOutcome {
    moved,               // "moved"
    rolledBack,          // "rolled_back": the Dock changed other bindings too; undone
    unreachableDesktop,  // "unreachable_desktop"
    dockRefused,         // "dock_refused"
    noHotkeyPath,        // "no_hotkey_path": the Desktop-switching shortcuts are off
    noWindow,            // "no_window"
    skippedPinned,       // "skipped_pinned": the Dock already binds it; left alone
    stageManager,        // "stage_manager": Desktops are left alone under Stage Manager
};

std::string toString(DesktopMoveOutcome outcome);
// Exactly one of the raw values above (case-sensitive), else nothing.
std::optional<DesktopMoveOutcome> desktopMoveOutcomeFromString(std::string_view raw);

struct DesktopMoveReport {
    std::string bundleID;  // as written in the scene's assignments
    DesktopMoveOutcome outcome = DesktopMoveOutcome::moved;
    std::int64_t elapsedMs = 0;
    std::string detail;  // empty when there is nothing to add

    bool operator==(const DesktopMoveReport&) const = default;
};

}  // namespace ordalux
