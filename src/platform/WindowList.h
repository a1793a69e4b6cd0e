#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// One value of a window-list entry as the window server hands it: a number (integer or
// real), a Boolean, a text, or a dictionary of numbers (the bounds).
using WindowInfoValue = std::variant<std::int64_t, double, bool, std::string, std::map<std::string, double>>;

// One entry of the system window list (a dictionary keyed by the names below).
using WindowInfo = std::map<std::string, WindowInfoValue>;

namespace WindowInfoKey {
inline constexpr const char* ownerPID = "kCGWindowOwnerPID";
inline constexpr const char* bounds = "kCGWindowBounds";
inline constexpr const char* layer = "kCGWindowLayer";
inline constexpr const char* alpha = "kCGWindowAlpha";
inline constexpr const char* isOnScreen = "kCGWindowIsOnscreen";
inline constexpr const char* number = "kCGWindowNumber";
inline constexpr const char* ownerName = "kCGWindowOwnerName";
}  // namespace WindowInfoKey

// Option bits of the window-list call.
namespace WindowListOption {
inline constexpr std::uint32_t onScreenOnly = 1;
inline constexpr std::uint32_t excludeDesktopElements = 16;
}  // namespace WindowListOption

// What the window server answered: no list at all, or a list whose items should be
// dictionaries (an item that is not one is absent).
struct WindowListAnswer {
    std::optional<std::vector<std::optional<WindowInfo>>> items;

    // The list as dictionaries; nothing when there is no list or any item is not a dictionary.
    std::optional<std::vector<WindowInfo>> dictionaries() const {
        if (!items) return std::nullopt;
        std::vector<WindowInfo> out;
        out.reserve(items->size());
        for (const auto& item : *items) {
            if (!item) return std::nullopt;
            out.push_back(*item);
        }
        return out;
    }
};

// The system window list (CGWindowListCopyWindowInfo), front to back.
class WindowList {
  public:
    virtual ~WindowList() = default;

    // `relativeToWindow` 0 asks for all windows.
    virtual WindowListAnswer copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow = 0) = 0;
};

// Typed reads of an entry's values, with the conversions the system's number objects allow.
namespace WindowInfoRead {

// An integer: an integer value, or a real value that is exactly a whole number.
inline std::optional<std::int64_t> integer(const WindowInfo& info, const std::string& key) {
    auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    if (auto i = std::get_if<std::int64_t>(&it->second)) return *i;
    if (auto d = std::get_if<double>(&it->second)) {
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::abs(*d) < 9.2e18)
            return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

// A 32-bit integer: as `integer`, and only when it fits.
inline std::optional<std::int32_t> integer32(const WindowInfo& info, const std::string& key) {
    auto v = integer(info, key);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Any number.
inline std::optional<double> number(const WindowInfo& info, const std::string& key) {
    auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    if (auto i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&it->second)) return *d;
    return std::nullopt;
}

// A Boolean: a Boolean value, or the numbers 0 and 1.
inline std::optional<bool> boolean(const WindowInfo& info, const std::string& key) {
    auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    if (auto b = std::get_if<bool>(&it->second)) return *b;
    if (auto i = integer(info, key)) {
        if (*i == 0 || *i == 1) return *i == 1;
    }
    return std::nullopt;
}

// A rectangle from a bounds dictionary with the numbers "X", "Y", "Width" and "Height".
inline std::optional<Rect> rect(const WindowInfo& info, const std::string& key) {
    auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    auto dict = std::get_if<std::map<std::string, double>>(&it->second);
    if (!dict) return std::nullopt;
    auto get = [&](const char* k) -> std::optional<double> {
        auto f = dict->find(k);
        if (f == dict->end()) return std::nullopt;
        return f->second;
    };
    auto x = get("X"), y = get("Y"), w = get("Width"), h = get("Height");
    if (!x || !y || !w || !h) return std::nullopt;
    return Rect::make(*x, *y, *w, *h);
}

// The bounds dictionary of a rectangle.
inline std::map<std::string, double> boundsDictionary(const Rect& r) {
    return {{"X", r.origin.x}, {"Y", r.origin.y}, {"Width", r.size.width}, {"Height", r.size.height}};
}

}  // namespace WindowInfoRead

}  // namespace ordalux
