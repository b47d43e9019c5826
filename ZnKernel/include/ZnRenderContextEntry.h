#pragma once

#include "CEBFormat.h"
#include "CEBRepositoryEntry.h"
#include "ZnKernelExport.h"
#include "ZnRenderFormat.h"

#include <cstdint>

// The repository entry of a render module, through which an output dialog
// finds the modules that can render a given size.
class ZNKERNEL_API ZnRenderContextEntry : public CEBRepositoryEntry {
public:
  // No default property text.
  ZnRenderContextEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                       const CEBString &resourceName);
  ZnRenderContextEntry(const ZnRenderContextEntry &other) = default;
  ZnRenderContextEntry &operator=(const ZnRenderContextEntry &other) = default;
  ~ZnRenderContextEntry() override;

  // Whether the module renders at that size: both sides above 0 and within
  // GetLargestFormat, so this base supports none.
  virtual bool Supports(ZnRenderFormat format);
  // The largest frame the module renders whole on this machine; 0 x 0 when
  // it renders none.
  virtual ZnRenderFormat GetLargestFormat();
  // The pixel format of the surfaces the module renders to.
  virtual CEBFormat GetFormat() = 0;
};
