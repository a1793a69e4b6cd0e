#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Date.h"
#include "core/base/Geometry.h"
#include "core/model/DisplayInfo.h"
#include "core/model/KeyNames.h"
#include "core/model/Layout.h"

namespace ordalux {

// What the Desks pane shows, computed from plain data: the layouts and the desk's
// configuration ID of the last refresh, and the displays connected now.
namespace DesksPaneModel {

// The first layout of the current desk, or none.
const Layout* currentLayout(const std::vector<Layout>& layouts, const std::string& currentConfigID);
// Every other desk's layout, in stored order.
std::vector<Layout> otherDesks(const std::vector<Layout>& layouts, const std::string& currentConfigID);
// How many display symbols the header shows: one per display, at least one.
std::size_t displaySymbols(const std::vector<DisplayInfo>& live);
// "Studio Display + Built-in · 2 displays".
std::string displayLine(const std::vector<DisplayInfo>& live);
// "12 windows"; 0 without a layout.
std::string windowCount(const Layout* layout);

// The application chips: one per application (named by its first stored record), sorted by
// name ignoring case, at most eight, and "+3 more" for the rest.
struct AppChips {
    std::vector<WindowRecord> chips;
    std::optional<std::string> overflow;
    bool operator==(const AppChips&) const = default;
};
inline constexpr std::size_t maxChips = 8;
AppChips appChips(const Layout& layout);

// "4 windows · last seen " and the date as the given formatter writes it.
std::string otherDeskSubtitle(const Layout& layout, const std::function<std::string(Date)>& formatDate);

// The name a rename stores: trimmed of white space and line breaks, then its first 30
// user-perceived characters; nothing when empty (nothing is stored).
inline constexpr std::size_t maxNameLength = 30;
std::optional<std::string> renamed(const std::string& newName);

// Forgetting the desk in front of the user asks first; any other desk is forgotten at once.
bool forgetAsksFirst(const std::string& configID, const std::string& currentConfigID);

// The current desk's card without a learned layout.
inline constexpr const char* noLayoutText =
    "No layout learned yet — arrange your windows and Ordalux remembers them.";
// What a layout captures and what a restore brings back; the Desks pane and the General
// section both say it, in the words of the desktop whose keys the style names (a Linux desktop
// has workspaces, and no Dock that minimized windows go into).
std::string captureNote(KeyNameStyle names);

}  // namespace DesksPaneModel

// The desk miniature: displays as tiles, windows as sketches, at most six per display.
namespace DeskCanvas {

inline constexpr std::size_t maxSketchesPerDisplay = 6;
inline constexpr Size minimumSketch{30, 24};

// The display a window belongs to: the first whose frame it overlaps, else the first display;
// "" without displays.
std::string displayOf(const WindowRecord& window, const std::vector<DisplayInfo>& displays);
// The windows that get a sketch, as (offset in `windows`, record), in drawing order (the first
// window of the list last, so on top).
std::vector<std::pair<std::size_t, WindowRecord>> visibleWindows(const std::vector<DisplayInfo>& displays,
                                                                 const std::vector<WindowRecord>& windows);
std::size_t hiddenCount(const DisplayInfo& display, const std::vector<DisplayInfo>& displays,
                        const std::vector<WindowRecord>& windows);
// "Behind: t7, t8, t9" (the title, or the name when untitled); "" when none is hidden.
std::string hiddenNames(const DisplayInfo& display, const std::vector<DisplayInfo>& displays,
                        const std::vector<WindowRecord>& windows);
// "+3 behind".
std::string hiddenBadge(std::size_t count);
// A sketch: the mapped window grown to at least 30 × 24 around its centre.
Rect sketchRect(const Rect& mapped);
// The sketch's label: the name for a ghost, else the title, or the name when untitled.
std::string sketchLabel(const WindowRecord& window, bool ghost);
// "2 windows across 1 display", "5 windows across 2 displays".
std::string accessibilityLabel(std::size_t windows, std::size_t displays);
// Under a ghost (a window whose application is not running): applying the scene opens it.
inline constexpr const char* ghostCaption = "opens on apply";
// A miniature without any display to draw.
inline constexpr const char* noDisplaysText = "No displays detected";

}  // namespace DeskCanvas
}  // namespace ordalux
