#include "Heap.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the most glibc allows) come from the heap, not a mapping of their own,
    // and up to 128 MB free at the heap's top stay there.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace platform
