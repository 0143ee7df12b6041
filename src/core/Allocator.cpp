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
}

} // namespace vindral
