#include "core/Allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace vindral {

void tuneAllocator()
{
#if defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
#endif
#if defined(M_TRIM_THRESHOLD)
    // Fixing the mapping threshold also stops the C library from raising the trimming threshold
    // with it (to twice the mapping threshold); this sets that pair by hand.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

namespace {
void (*memoryReturn)() = nullptr;
}

void setMemoryReturn(void (*returnFree)())
{
    memoryReturn = returnFree;
}

void returnFreeMemory()
{
    if (memoryReturn) {
        memoryReturn();
        return;
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace vindral
