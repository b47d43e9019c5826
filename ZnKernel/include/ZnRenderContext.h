#pragma once

#include "CEBFactoryObject.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"

// Renders frames of a scene off screen, for output to files.
class ZNKERNEL_API ZnRenderContext : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 122;

  uint32_t GetClassId() override;

  ZN_LIVE_LIST(ZnRenderContext)
};
