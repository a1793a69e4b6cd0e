#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Geometry.h"
#include "core/spaces/WindowSample.h"
#include "platform/Accessibility.h"
#include "platform/Displays.h"
#include "platform/ProcessID.h"
#include "platform/WindowList.h"

namespace ordalux {

// One window of another application as read through Accessibility: a snapshot of the
// moment of reading. Its fields never change by themselves; the instance operations act
// on the live window (through `element`) and never update the record. Records are made
// only by the reading operations below, never for a window whose position or size cannot
// be read. Frames are top-left-origin global points.
struct AXWindow {
    AXElement element;
    Pid pid = 0;
    std::string title;          // "" when "AXTitle" is missing or not a text
    Rect frame;                 // "AXPosition" and "AXSize"
    bool isMinimized = false;   // false when "AXMinimized" is missing or not a Boolean
    bool isFullScreen = false;  // false when "AXFullScreen" is missing or not a Boolean
    // The Accessibility API the element belongs to; outlives every record.
    Accessibility* accessibility = nullptr;

    bool operator==(const AXWindow&) const = default;

    // ----- Live window operations -----

    // Writes "AXPosition" when a position is given, then "AXSize" when a size is given.
    // Results are ignored; callers that need certainty re-read.
    void apply(std::optional<Point> position, std::optional<Size> size) const;
    // Writes "AXMinimized"; the result is ignored.
    void setMinimized(bool minimized) const;
    // Writes "AXFullScreen"; true when the write succeeded.
    bool setFullScreen(bool fullScreen) const;
    // Re-reads frame, full-screen and minimized flags; nothing when the frame is unreadable.
    std::optional<WindowSample> sample() const;
    // Re-reads the frame; nothing when position or size is unreadable.
    std::optional<Rect> currentFrame() const;

    // ----- Listing and finding windows -----

    // Every window "AXWindows" of the application lists and whose position and size can be
    // read, in the application's order; minimized and full-screen windows included.
    static std::vector<AXWindow> windows(Accessibility& ax, Pid pid);
    // The application's "AXFocusedWindow", read like any listed window.
    static std::optional<AXWindow> focusedWindow(Accessibility& ax, Pid pid);
    // Per process, how many window-list entries look like full-screen windows on other
    // Spaces; processes without one have no key.
    static std::map<Pid, int> offSpaceFullScreenCandidates(Displays& displays, WindowList& windowList);
    // Up to `expected` full-screen standard windows of the process that are not among
    // `seen`, found by remote tokens (for windows "AXWindows" does not list because they
    // live on other Spaces), in element-ID order.
    static std::vector<AXWindow> offSpaceFullScreenWindows(Accessibility& ax, Pid pid, int expected,
                                                           const std::vector<AXWindow>& seen);

    // ----- Reads -----

    // One element read into a record: position and size first (either unreadable: nothing),
    // then title, minimized and full-screen flags.
    static std::optional<AXWindow> make(Accessibility& ax, AXElement element, Pid pid);
    // One attribute read: nothing on any error, or on a success without a value.
    static std::optional<AXValue> axCopy(Accessibility& ax, AXElement element, std::string_view attribute);
    // One typed attribute read: nothing unless the answer is a typed value of `kind`. A value
    // of another kind (a size where a point was asked) is absent, never zero.
    static std::optional<AXTypedValue> axValue(Accessibility& ax, AXElement element,
                                               std::string_view attribute, AXTypedValue::Kind kind);
    // "AXPosition" as a point and "AXSize" as a size, together; nothing when either fails.
    static std::optional<Rect> readFrame(Accessibility& ax, AXElement element);

    // The 20-byte remote token of an element: process ID, four zero bytes, the tag
    // 0x636F636F and the element ID, little-endian.
    static std::array<std::uint8_t, 20> remoteToken(Pid pid, std::int64_t elementID);
    static constexpr std::uint32_t remoteTokenTag = 0x636F636F;
    static constexpr std::int64_t maxRemoteElementID = 999;
};

}  // namespace ordalux
