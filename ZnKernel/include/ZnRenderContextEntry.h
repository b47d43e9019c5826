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

  // Whether the module renders at that size; this base supports none.
  virtual bool Supports(ZnRenderFormat format);
  // The pixel format of the surfaces the module renders to.
  virtual CEBFormat GetFormat() = 0;
};
