#include "internal/HeapPolicy.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pxw {

void keepFrameHeap() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    // Up to 256 MB of free heap stay with the process. Fixing the trim
    // threshold also fixes the size above which blocks are mapped on their
    // own, which the library would otherwise raise itself: its own ceiling.
    constexpr int kKeptFreeHeap = 256 << 20;
    constexpr int kOwnMappingAbove = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingAbove);
  });
#endif
}

} // namespace pxw
