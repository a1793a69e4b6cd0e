#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/async/Task.h"
#include "platform/Platform.h"

namespace ordalux {

// Chooses an entry of a Dock tile's "Options" submenu through Accessibility, as a user would
// with the mouse: open the tile's menu, open "Options", press the entry. Keeps nothing
// between calls. The menu titles are the Dock's English ones.
namespace DockMenuDriver {

inline constexpr const char* dockBundleID = "com.apple.dock";
inline constexpr const char* optionsTitle = "Options";
inline constexpr const char* thisDesktop = "This Desktop";
inline constexpr const char* desktopOnDisplay = "Desktop on Display ";
inline constexpr const char* none = "None";

// Looks for a menu: up to 15 times, each after a 0.1 s wait.
inline constexpr int menuLooks = 15;
inline constexpr Duration menuLookInterval = std::chrono::milliseconds(100);
// The pause after pressing the entry, before the press counts as done.
inline constexpr Duration afterPress = std::chrono::milliseconds(300);

// Why a press did not happen.
struct Failure {
    enum class Kind { noTile, menuDidNotOpen, itemMissing, dockNotRunning };

    Kind kind = Kind::dockNotRunning;
    std::string name;                // the tile title, the menu that did not open, or the missing item
    std::vector<std::string> shown;  // itemMissing: the titles the searched menu held, in order

    static Failure noTile(std::string title) { return {Kind::noTile, std::move(title), {}}; }
    static Failure menuDidNotOpen(std::string what) { return {Kind::menuDidNotOpen, std::move(what), {}}; }
    static Failure itemMissing(std::string item, std::vector<std::string> shown) {
        return {Kind::itemMissing, std::move(item), std::move(shown)};
    }
    static Failure dockNotRunning() { return {Kind::dockNotRunning, {}, {}}; }

    // One line for logs and reports.
    std::string description() const;

    bool operator==(const Failure&) const = default;
};

// Presses `optionsItem` in the Options submenu of the Dock tile titled `tileTitled` (exact
// title, canonically equivalent text); nothing on success, which comes 0.3 s after the press.
// When a menu was asked to open and the press then fails, one Escape is posted to close it.
Task<std::optional<Failure>> press(Platform platform, std::string tileTitled, std::string optionsItem);

}  // namespace DockMenuDriver

}  // namespace ordalux
