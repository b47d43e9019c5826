#pragma once

#include "ZnUnknown.h"

// A sound that sound nodes play.
class ZNKERNEL_API ZnSound : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 250;

  uint32_t GetClassId() override;

  ZN_LIVE_LIST(ZnSound)
};
