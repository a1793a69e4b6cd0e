#pragma once

#include <string>

#include "core/async/MainLoop.h"
#include "core/async/Task.h"
#include "core/spaces/SpaceBindingGuard.h"
#include "core/spaces/SpacesPlist.h"
#include "engine/spaces/SpacesReader.h"
#include "platform/Platform.h"

namespace ordalux {

// After a press in a Dock tile's Options menu the Dock writes the application's binding a
// moment later; these waits poll the bindings (synchronising every time) until the Dock
// has written what is waited for, or until their deadline. The first reading is taken at
// once and another after every pause; a pause starts only while the deadline has not been
// reached, so a wait that fails reads 16 times over 3 s.
// `rollBack` undoes, as far as the Dock's menus allow, the changes a press made to other
// applications' bindings.
namespace BindingWaits {

inline constexpr Duration deadline = std::chrono::seconds(3);
inline constexpr Duration pollInterval = std::chrono::milliseconds(200);

// The first reading that has `key`; when none has it by the deadline, the last reading.
Task<Bindings> waitForBinding(MainLoop& loop, SpacesReader reader, std::string key);

// True as soon as a reading lacks `key`; false when a reading at or after the deadline still has it.
Task<bool> waitForBindingCleared(MainLoop& loop, SpacesReader reader, std::string key);

// For each added and then each changed binding of `unexpected`, presses "None" in the Dock
// tile of its running application (found anew for every key, by bundle identifier in lower
// case; titled with its name); a dropped binding cannot be put back by a press and is only
// logged. Every step is logged; nothing fails. Then reads the bindings once more and answers
// what is still not undone, compared with `after` with the changes undone as `before` tells.
Task<SpaceBindingGuard::Diff> rollBack(Platform platform, SpacesReader reader,
                                       SpaceBindingGuard::Diff unexpected, Bindings before, Bindings after);

}  // namespace BindingWaits

}  // namespace ordalux
