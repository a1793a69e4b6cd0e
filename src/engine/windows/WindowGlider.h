#pragma once

#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Geometry.h"
#include "engine/windows/AXWindow.h"
#include "platform/Platform.h"

namespace ordalux {

// Moves a batch of windows to their targets: optionally an eased glide of all of them
// together first, then always one exact write of each target. The glide blocks the main
// thread between frames (sleepBlocking): nothing else runs during a restore.
namespace WindowGlider {

// One window and where it must end up (top-left-origin global points).
struct Move {
    AXWindow window;
    Rect target;
    bool resize = false;  // set the size as well as the position

    bool operator==(const Move&) const = default;
};

inline constexpr Duration duration = seconds(0.32);
inline constexpr Duration frameInterval = seconds(1.0 / 60);
// Windows that would move less than this jump straight to their target.
inline constexpr double jumpThreshold = 12;
// A window whose writes of one frame take longer than this is left out of the rest of the glide.
inline constexpr Duration slowCallLimit = seconds(0.034);

// Glides the windows when `animated` is set and the system does not ask for reduced motion,
// then writes every target exactly: position, then size when `resize` is set.
void perform(const Platform& platform, const std::vector<Move>& moves, bool animated);

}  // namespace WindowGlider
}  // namespace ordalux
