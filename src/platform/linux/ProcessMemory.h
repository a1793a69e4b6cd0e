#pragma once

#include <cstddef>

namespace ordalux::ProcessMemory {

// Blocks at least this large are mapped on their own and given back to the system when freed.
inline constexpr std::size_t ownMappingBytes = std::size_t{1} << 20;

// Makes the C library give large blocks back to the system as soon as they are freed. By
// default it raises that bound to the size of each large block freed, up to 32 MiB, and then
// keeps later ones of that size in its heap: a desktop picture decoded once (tens of megabytes
// of pixels, scaled, filled and copied) would stay in the program's memory for the rest of the
// run. Returns false where the C library has no such setting.
bool returnLargeBlocksAtOnce();

}  // namespace ordalux::ProcessMemory
