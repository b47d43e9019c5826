#pragma once

#include <cstdint>

#include "CEBFormat.h"
#include "ZnRenderContextEntry.h"

// The repository entry of a software render module: the surface format it
// produces, and which frame sizes it can render.
class ZnxRenderContextEntry : public ZnRenderContextEntry {
public:
  ZnxRenderContextEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                        const CEBString &resourceName, const CEBFormat &format);

  // The largest frame an offscreen layer draws whole; 0 x 0 when none can
  // be made.
  ZnRenderFormat GetLargestFormat() override;
  CEBFormat GetFormat() override { return m_Format; }

private:
  CEBFormat m_Format;
};
