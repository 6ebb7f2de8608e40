#include "platform/memory_tuning.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brenmoor::platform {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Conversions run on worker threads, whose own arenas glibc trims on every free whatever
    // the threshold; one shared arena keeps the settings below in force for them too.
    mallopt(M_ARENA_MAX, 1);
    // Large enough for a deflate state and a copy buffer; small against the memory budget.
    constexpr int kKeep = 8 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kKeep);
    mallopt(M_TRIM_THRESHOLD, kKeep);
    mallopt(M_TOP_PAD, 1024 * 1024);
#endif
}

}  // namespace brenmoor::platform
