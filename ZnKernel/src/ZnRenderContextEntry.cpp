/*
 * Describes a render context class in the repository and answers whether a requested frame size
 * fits inside the largest format the entry reports.
 */
#include "ZnRenderContextEntry.h"

ZnRenderFormat::~ZnRenderFormat() = default;

ZnRenderContextEntry::ZnRenderContextEntry(uint32_t classId, const CEBString &className,
                                           const CEBString &popularName, const CEBString &resourceName)
    : CEBRepositoryEntry(classId, className, popularName, resourceName, nullptr) {}

ZnRenderContextEntry::~ZnRenderContextEntry() = default;

bool ZnRenderContextEntry::Supports(ZnRenderFormat format) {
  // An empty frame is refused without asking the driver.
  if (format.m_Width == 0 || format.m_Height == 0)
    return false;
  // A format passes only when both its width and its height are at most the largest ones, so
  // 640x480 against 800x600 passes, and 640x700 fails.
  const ZnRenderFormat largest = GetLargestFormat();
  return format.m_Width <= largest.m_Width && format.m_Height <= largest.m_Height;
}

// Returns a value-initialized format, so Supports compares every request against whatever such a
// format holds.
ZnRenderFormat ZnRenderContextEntry::GetLargestFormat() { return {}; }
