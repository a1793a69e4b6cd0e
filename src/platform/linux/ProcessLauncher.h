#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/Date.h"
#include "platform/ProcessID.h"

namespace ordalux::ProcessLauncher {

// Starts the program with these arguments (looked up in PATH, never through a shell) in a
// session of its own, without waiting for it; the child is reaped when it ends. False when
// it could not be started.
bool spawnDetached(const std::vector<std::string>& argv);

// When the process started, from /proc; nothing when it is unknown.
std::optional<Date> startTime(Pid pid);

}  // namespace ordalux::ProcessLauncher
