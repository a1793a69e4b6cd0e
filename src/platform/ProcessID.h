#pragma once

#include <cstdint>

namespace ordalux {

// A process identifier as the system hands it out (pid_t).
using Pid = std::int32_t;

}  // namespace ordalux
