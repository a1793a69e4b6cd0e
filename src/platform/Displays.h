#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// A display number of the window server (CGDirectDisplayID).
using DisplayID = std::uint32_t;

// Change flags of a display-reconfiguration callback.
namespace DisplayChangeFlag {
inline constexpr std::uint32_t beginConfiguration = 1 << 0;
inline constexpr std::uint32_t moved = 1 << 1;
inline constexpr std::uint32_t setMain = 1 << 2;
inline constexpr std::uint32_t setMode = 1 << 3;
inline constexpr std::uint32_t add = 1 << 4;
inline constexpr std::uint32_t remove = 1 << 5;
}  // namespace DisplayChangeFlag

// One screen of the toolkit's screen list (NSScreen). Its frames are in the toolkit's
// coordinates: origin at the bottom-left corner of the primary screen, y growing upwards.
struct ScreenInfo {
    // The "NSScreenNumber" entry of the device description: a number, or whatever else the
    // description holds; absent when the entry is missing.
    using DeviceValue = std::variant<std::int64_t, double, std::string>;

    std::optional<DeviceValue> screenNumber;
    std::string localizedName;
    Rect frame;
    Rect visibleFrame;  // without menu bar and Dock

    bool operator==(const ScreenInfo&) const = default;
};

// Called by the system for every display and every phase of a reconfiguration, possibly
// on a thread of its own.
using DisplayReconfigurationCallback = std::function<void(DisplayID display, std::uint32_t flags)>;

// The connected displays: the window server's display list and the toolkit's screen list.
class Displays {
  public:
    virtual ~Displays() = default;

    // CGGetActiveDisplayList without a buffer: the number of active displays, or nothing on error.
    virtual std::optional<std::uint32_t> activeDisplayCount() = 0;
    // CGGetActiveDisplayList with room for `maxDisplays`: the IDs it filled, or nothing on error.
    virtual std::optional<std::vector<DisplayID>> activeDisplayList(std::uint32_t maxDisplays) = 0;
    // CGDisplayBounds, in top-left-origin global coordinates.
    virtual Rect displayBounds(DisplayID display) = 0;
    // The display's UUID in its standard text form, or nothing when it has none.
    virtual std::optional<std::string> displayUUID(DisplayID display) = 0;
    virtual std::uint32_t vendorNumber(DisplayID display) = 0;
    virtual std::uint32_t modelNumber(DisplayID display) = 0;
    virtual std::uint32_t serialNumber(DisplayID display) = 0;
    virtual bool isBuiltin(DisplayID display) = 0;

    // NSScreen.screens, in the toolkit's order (bottom-left-origin frames).
    virtual std::vector<ScreenInfo> screens() = 0;

    // CGDisplayRegisterReconfigurationCallback; never unregistered.
    virtual void registerReconfigurationCallback(DisplayReconfigurationCallback callback) = 0;
};

}  // namespace ordalux
