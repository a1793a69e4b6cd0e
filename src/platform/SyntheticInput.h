#pragma once

#include <cstdint>
#include <optional>

#include "core/base/Geometry.h"

namespace ordalux {

// Virtual key codes of the keys the program posts.
namespace VirtualKey {
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
}  // namespace VirtualKey

// Modifier flags of a posted keyboard event.
namespace EventFlag {
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t numericPad = 0x200000;
inline constexpr std::uint64_t secondaryFunction = 0x800000;
}  // namespace EventFlag

// One keyboard event, made but not yet posted.
struct KeyEvent {
    std::uint16_t key = 0;
    bool keyDown = true;
    std::uint64_t flags = 0;

    bool operator==(const KeyEvent&) const = default;
};

// Input made as if by the user: keyboard events posted where the hardware's own arrive
// (before any application sees them), and the pointer.
class SyntheticInput {
  public:
    virtual ~SyntheticInput() = default;

    // A keyboard event from a new event source in the hardware (HID system) state, with no
    // flags; nothing when the source or the event cannot be created.
    virtual std::optional<KeyEvent> createKeyboardEvent(std::uint16_t key, bool keyDown) = 0;
    // Posts the event to the hardware event tap.
    virtual void post(const KeyEvent& event) = 0;

    // Where the pointer is, in top-left-origin global coordinates, read from a new event;
    // nothing when that event cannot be created.
    virtual std::optional<Point> pointerLocation() = 0;
    // Moves the pointer without generating mouse events.
    virtual void warpPointer(Point to) = 0;
    // Ties (or unties) the pointer to the mouse again after a warp.
    virtual void associateMouseAndCursor(bool connected) = 0;
};

}  // namespace ordalux
