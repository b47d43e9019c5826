/*
 * Describes a software render module to the repository: the format passed in, and a largest frame
 * queried from the offscreen layer.
 */
#include "ZnxRenderContextEntry.h"

#include "pxwOffscreenLayer.h"

ZnxRenderContextEntry::ZnxRenderContextEntry(uint32_t classId, const CEBString &className,
                                             const CEBString &popularName, const CEBString &resourceName,
                                             const CEBFormat &format)
    : ZnRenderContextEntry(classId, className, popularName, resourceName), m_Format(format) {}

ZnRenderFormat ZnxRenderContextEntry::GetLargestFormat() {
  uint32_t width = 0, height = 0;
  if (!pxw::OffscreenLayer::QueryMaxSize(width, height))
    return {};
  return {width, height};
}
