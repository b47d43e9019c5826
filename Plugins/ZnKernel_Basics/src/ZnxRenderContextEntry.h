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

  // Both sides above 0 and within the largest viewport: the current GL
  // context's, else that of an offscreen layer; false when neither exists.
  bool Supports(ZnRenderFormat format) override;
  CEBFormat GetFormat() override { return m_Format; }

private:
  CEBFormat m_Format;
};
