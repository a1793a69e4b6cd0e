#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/base/Geometry.h"
#include "platform/SyntheticInput.h"

namespace ordalux {

class SimWorld;

// Posted keys and the pointer, routed into the simulated world: Escape closes an open Dock
// menu; Control with the left or right arrow moves the display under the pointer one Space,
// unless the shortcut is switched off in the keyboard-shortcut preferences. Every posted key,
// warp and re-association goes into the world's Desktop journal.
class SimSyntheticInput final : public SyntheticInput {
  public:
    explicit SimSyntheticInput(SimWorld& world) : world_(world) {}
    SimSyntheticInput(const SimSyntheticInput&) = delete;
    SimSyntheticInput& operator=(const SimSyntheticInput&) = delete;

    std::optional<KeyEvent> createKeyboardEvent(std::uint16_t key, bool keyDown) override;
    void post(const KeyEvent& event) override;
    std::optional<Point> pointerLocation() override;
    void warpPointer(Point to) override;
    void associateMouseAndCursor(bool connected) override;

    // Where the pointer is.
    Point pointer{100, 100};
    // Events cannot be created: keyboard events (all of them, or the next `n`), and the event
    // the pointer location is read from.
    bool keyEventsFail = false;
    std::size_t keyEventsFailingNext = 0;
    bool pointerEventFails = false;

    const std::vector<KeyEvent>& posted() const { return posted_; }

  private:
    SimWorld& world_;
    std::vector<KeyEvent> posted_;
};

}  // namespace ordalux
