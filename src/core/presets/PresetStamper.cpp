#include "core/presets/PresetStamper.h"

#include <algorithm>
#include <chrono>

#include "core/base/Text.h"

namespace ordalux::PresetStamper {

namespace {

// Cell edges this close to the visible frame's edge count as lying on it.
constexpr double edgeTolerance = 0.0001;

// A rectangle's edges and size as the window system reads them: a negative size is turned
// around, any other size is taken as it is. Working out a width as maxX - minX instead would
// change it in its last bits (0.7 + 0.3 - 0.7 is not 0.3), and frames would drift by that much.
struct Extent {
    double minX, minY, width, height;
    double maxX() const { return minX + width; }
    double maxY() const { return minY + height; }
};

Extent extent(const Rect& r) {
    Extent e{r.origin.x, r.origin.y, r.size.width, r.size.height};
    if (e.width < 0) {
        e.minX += e.width;
        e.width = -e.width;
    }
    if (e.height < 0) {
        e.minY += e.height;
        e.height = -e.height;
    }
    return e;
}

bool sameUuid(const std::string& a, const std::string& b) { return Text::canonicallyEqual(a, b); }

// The frame of a cell on a display, or nothing when the cell cannot give a usable frame. Cells come
// from preset files and scene files, so a cell that is not finite, or so large that scaling it
// overflows, must not turn into a window frame that is not finite.
std::optional<Rect> frameFor(const Rect& cell, const DisplayInfo& display, double gutter) {
    if (!cell.isFinite()) return std::nullopt;
    Rect frame = clamp(applyGutter(cell, display.visibleFrame, gutter), display.visibleFrame);
    if (!frame.isFinite()) return std::nullopt;
    return frame;
}

struct Placement {
    const DisplayInfo* display;
    Rect cell;
    std::int64_t cellDisplayIndex;
    Rect frame;
};

std::optional<Placement> place(const DisplayInfo& display, const Rect& cell, std::int64_t index,
                               double gutter) {
    auto frame = frameFor(cell, display, gutter);
    if (!frame) return std::nullopt;
    return Placement{&display, cell, index, *frame};
}

// Where a slot's window goes, or nothing when the slot is left out.
std::optional<Placement> placeSlot(const PresetSlot& slot, const std::vector<DisplayInfo>& ordered,
                                   double gutter) {
    const DisplayInfo& primary = ordered.front();
    const auto count = static_cast<std::int64_t>(ordered.size());
    std::optional<Placement> placement;
    if (slot.displayIndex >= 0 && slot.displayIndex < count)
        placement = place(ordered[static_cast<std::size_t>(slot.displayIndex)], slot.unitRect,
                          slot.displayIndex, gutter);
    // The display is missing (or the slot's own cell gave no usable frame): fall back to the
    // primary display.
    if (!placement && slot.fallbackUnitRect) placement = place(primary, *slot.fallbackUnitRect, 0, gutter);
    if (!placement && !(slot.isOptional && slot.displayIndex > 0))
        placement = place(primary, slot.unitRect, 0, gutter);
    return placement;
}

}  // namespace

double gutterWidth(PresetGutter gutter) { return points(gutter); }

std::optional<DisplayInfo> primaryDisplay(const std::vector<DisplayInfo>& displays) {
    if (displays.empty()) return std::nullopt;
    for (const DisplayInfo& display : displays)
        if (display.frame.origin.x == 0 && display.frame.origin.y == 0) return display;
    const DisplayInfo* best = &displays.front();
    for (const DisplayInfo& display : displays)
        if (display.frame.area() > best->frame.area()) best = &display;
    return *best;
}

std::optional<std::vector<DisplayInfo>> orderedDisplays(const std::vector<DisplayInfo>& displays) {
    auto primary = primaryDisplay(displays);
    if (!primary) return std::nullopt;
    std::vector<DisplayInfo> others;
    for (const DisplayInfo& display : displays)
        if (!sameUuid(display.uuid, primary->uuid)) others.push_back(display);
    std::stable_sort(others.begin(), others.end(), [](const DisplayInfo& a, const DisplayInfo& b) {
        return a.frame.minX() < b.frame.minX();
    });
    std::vector<DisplayInfo> ordered;
    ordered.reserve(others.size() + 1);
    ordered.push_back(*primary);
    ordered.insert(ordered.end(), others.begin(), others.end());
    return ordered;
}

std::string uniqueName(const std::string& base, const std::vector<std::string>& existing) {
    auto taken = [&](const std::string& name) {
        return std::any_of(existing.begin(), existing.end(),
                           [&](const std::string& other) { return Text::canonicallyEqual(name, other); });
    };
    if (!taken(base)) return base;
    // Among existing.size() + 1 numbers at least one is free.
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

Rect applyGutter(const Rect& cell, const Rect& within, double gutter) {
    const Extent c = extent(cell);
    const Extent r = extent(within);
    const double x = r.minX + c.minX * r.width;
    const double y = r.minY + c.minY * r.height;
    const double width = c.width * r.width;
    const double height = c.height * r.height;

    // An edge on the visible frame's edge keeps a full gutter; an inner edge half of it, so that
    // two touching cells end up exactly one gutter apart.
    const double half = gutter / 2;
    const double left = c.minX <= edgeTolerance ? gutter : half;
    const double top = c.minY <= edgeTolerance ? gutter : half;
    const double right = c.maxX() >= 1 - edgeTolerance ? gutter : half;
    const double bottom = c.maxY() >= 1 - edgeTolerance ? gutter : half;

    return Rect::make(x + left, y + top, std::max(0.0, width - left - right),
                      std::max(0.0, height - top - bottom));
}

Rect clamp(const Rect& rect, const Rect& within) {
    const Extent q = extent(rect);
    const Extent r = extent(within);
    const double width = std::min(q.width, r.width);
    const double height = std::min(q.height, r.height);
    const double x = std::min(std::max(q.minX, r.minX), r.maxX() - width);
    const double y = std::min(std::max(q.minY, r.minY), r.maxY() - height);
    return Rect::make(x, y, width, height);
}

std::optional<SceneRecord> stamp(const ScenePreset& preset,
                                 const std::map<std::string, std::string>& assignments,
                                 const AppNameLookup& appName, const std::vector<DisplayInfo>& displays,
                                 const std::string& configID, const std::string& deskName,
                                 const std::vector<std::string>& existingSceneNames, const Uuid& id,
                                 Date now) {
    auto ordered = orderedDisplays(displays);
    if (!ordered) return std::nullopt;

    const double gutter = gutterWidth(preset.gutter);
    std::vector<WindowRecord> windows;
    for (const PresetSlot& slot : preset.slots) {
        auto assigned = assignments.find(slot.role);
        if (assigned == assignments.end()) continue;  // an optional role the user skipped
        auto placement = placeSlot(slot, *ordered, gutter);
        if (!placement) continue;
        const std::string& bundleID = assigned->second;
        windows.push_back(WindowRecord{appName(bundleID), bundleID, "", placement->display->uuid,
                                       placement->frame, static_cast<std::int64_t>(windows.size()),
                                       placement->cell, placement->cellDisplayIndex});
    }
    if (windows.empty()) return std::nullopt;

    SceneRecord scene;
    scene.id = id;
    scene.configID = configID;
    scene.name = uniqueName(preset.name, existingSceneNames);
    scene.createdAt = now;
    scene.opensMissingApps = true;
    scene.hidesOtherApps = preset.hidesOtherApps;
    scene.closesOtherApps = preset.closesOtherApps;
    scene.wallpaperPath = std::nullopt;
    scene.hotKey = std::nullopt;
    scene.gutter = preset.gutter;
    scene.layout = Layout{configID, deskName, preset.name, now, displays, std::move(windows)};
    scene.desktopAssignments = {};
    return scene;
}

std::optional<SceneRecord> stamp(const ScenePreset& preset,
                                 const std::map<std::string, std::string>& assignments,
                                 const AppNameLookup& appName, const std::vector<DisplayInfo>& displays,
                                 const std::string& configID, const std::string& deskName,
                                 const std::vector<std::string>& existingSceneNames) {
    return stamp(preset, assignments, appName, displays, configID, deskName, existingSceneNames,
                 Uuid::random(), currentDate());
}

SceneRecord reGutter(const SceneRecord& scene, PresetGutter gutter) {
    SceneRecord copy = scene;
    copy.gutter = gutter;
    auto ordered = orderedDisplays(copy.layout.displays);
    if (!ordered) return copy;

    const double width = gutterWidth(gutter);
    const auto count = static_cast<std::int64_t>(ordered->size());
    for (WindowRecord& window : copy.layout.windows) {
        if (!window.unitCell) continue;  // captured from the desktop or added by hand
        // The index comes from a file: anything outside the stored displays means the primary one.
        const std::int64_t index = window.cellDisplayIndex.value_or(0);
        const DisplayInfo& display =
            index >= 0 && index < count ? (*ordered)[static_cast<std::size_t>(index)] : ordered->front();
        // A cell that gives no usable frame leaves the window where it is.
        if (auto frame = frameFor(*window.unitCell, display, width)) window.frame = *frame;
    }
    return copy;
}

}  // namespace ordalux::PresetStamper
