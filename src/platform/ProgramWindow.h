#pragma once

#include <cstdint>

namespace ordalux {

// One of the program's own windows, as the desktop names it (on X11 its window id), for what is
// put over it or brought forward with it; `none` when there is no such window (the panel, the
// program as a whole).
enum class ProgramWindow : std::uintptr_t { none = 0 };

}  // namespace ordalux
