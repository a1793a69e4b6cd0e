#include "platform/linux/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ordalux::ProcessMemory {

bool returnLargeBlocksAtOnce() {
#if defined(__GLIBC__)
    // A bound set by hand stays where it is set (the C library stops moving it).
    return mallopt(M_MMAP_THRESHOLD, static_cast<int>(ownMappingBytes)) == 1;
#else
    return false;
#endif
}

}  // namespace ordalux::ProcessMemory
