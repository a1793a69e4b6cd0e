#include "core/windows/SnapBackDemo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ordalux::SnapBackDemo {

namespace {

constexpr std::array<std::pair<Outcome, std::string_view>, 5> outcomeNames{{
    {Outcome::shown, "shown"},
    {Outcome::nothingMoved, "nothing_moved"},
    {Outcome::noWindows, "no_windows"},
    {Outcome::unavailable, "unavailable"},
    {Outcome::skipped, "skipped"},
}};

constexpr std::array<std::pair<Blocker, std::string_view>, 3> blockerNames{{
    {Blocker::paused, "paused"},
    {Blocker::noAccessibility, "no_accessibility"},
    {Blocker::accessibilityNotWorking, "accessibility_not_working"},
}};

template <class E, std::size_t N>
std::string nameOf(const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [v, name] : names)
        if (v == value) return std::string(name);
    return {};
}

template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, std::string_view>, N>& names, std::string_view text) {
    for (const auto& [v, name] : names)
        if (name == text) return v;
    return std::nullopt;
}

}  // namespace

std::string toString(Outcome outcome) { return nameOf(outcomeNames, outcome); }
std::string toString(Blocker blocker) { return nameOf(blockerNames, blocker); }
std::optional<Outcome> outcomeFromString(std::string_view text) { return valueOf(outcomeNames, text); }
std::optional<Blocker> blockerFromString(std::string_view text) { return valueOf(blockerNames, text); }

std::vector<WindowRecord> windows(const std::vector<WindowRecord>& records) {
    std::vector<WindowRecord> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WindowRecord& a, const WindowRecord& b) { return a.zOrder < b.zOrder; });
    if (sorted.size() > maxWindows) sorted.resize(maxWindows);
    return sorted;
}

std::vector<WindowRecord> nudged(const std::vector<WindowRecord>& records,
                                 const std::vector<DisplayInfo>& displays) {
    std::vector<WindowRecord> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        WindowRecord record = records[i];
        auto display = std::find_if(displays.begin(), displays.end(),
                                    [&](const DisplayInfo& d) { return d.uuid == record.displayUUID; });
        if (display == displays.end()) {
            out.push_back(std::move(record));
            continue;
        }
        const Rect& v = display->visibleFrame;
        const double x = record.frame.origin.x;
        const double y = record.frame.origin.y;
        const double w = record.frame.size.width;
        const bool odd = i % 2 == 1;
        const double dx = (odd ? -0.2 : 0.2) * v.width();
        const double dy = 24.0 * static_cast<double>(i) + 0.3 * v.height();

        auto clampX = [&](double a) {
            return std::min(v.maxX() - minVisible, std::max(v.minX() - w + minVisible, a));
        };
        auto clampY = [&](double a) { return std::min(v.maxY() - minVisible, std::max(v.minY(), a)); };
        const Point a{clampX(x + dx), clampY(y + dy)};
        const Point b{clampX(x - dx), clampY(y - dy)};
        auto distance = [&](Point p) { return std::hypot(p.x - x, p.y - y); };

        record.frame.origin = distance(b) > distance(a) ? b : a;
        out.push_back(std::move(record));
    }
    return out;
}

Outcome outcome(int moved) { return moved > 0 ? Outcome::shown : Outcome::nothingMoved; }

std::optional<Blocker> blocker(bool paused, bool hasAccessibility,
                               const std::function<bool()>& accessibilityWorks) {
    if (paused) return Blocker::paused;
    if (!hasAccessibility) return Blocker::noAccessibility;
    if (!accessibilityWorks || !accessibilityWorks()) return Blocker::accessibilityNotWorking;
    return std::nullopt;
}

}  // namespace ordalux::SnapBackDemo
