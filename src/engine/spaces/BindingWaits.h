#pragma once

#include <string>

#include "core/async/MainLoop.h"
#include "core/spaces/SpacesPlist.h"
#include "core/async/Task.h"
#include "engine/spaces/SpacesReader.h"

namespace ordalux {

// After a press in a Dock tile's Options menu the Dock writes the application's binding a
// moment later; these waits poll the bindings (synchronising every time) until the Dock
// has written what is waited for, or until their deadline. The first reading is taken at
// once and another after every pause; a pause starts only while the deadline has not been
// reached, so a wait that fails reads 16 times over 3 s.
//
// Undoing unexpected binding changes presses entries of the Dock's menus, and belongs to
// the Desktop mover, which owns the Dock driver.
namespace BindingWaits {

inline constexpr Duration deadline = std::chrono::seconds(3);
inline constexpr Duration pollInterval = std::chrono::milliseconds(200);

// The first reading that has `key`; when none has it by the deadline, the last reading.
Task<Bindings> waitForBinding(MainLoop& loop, SpacesReader reader, std::string key);

// True as soon as a reading lacks `key`; false when a reading at or after the deadline still has it.
Task<bool> waitForBindingCleared(MainLoop& loop, SpacesReader reader, std::string key);

}  // namespace BindingWaits

}  // namespace ordalux
