#pragma once

#include "CEBFactoryObject.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"

// An interactive tool of the scene views.
class ZNKERNEL_API ZnTool : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 117;

  uint32_t GetClassId() override;

  ZN_LIVE_LIST(ZnTool)
};
