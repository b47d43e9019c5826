#pragma once

#include "ZnUnknown.h"

// Draws a geometry in some style.
class ZNKERNEL_API ZnShader : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 109;

  uint32_t GetClassId() override;
  // The first live shader of that name, ignoring case.
  static ZnShader *GetShader(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnShader)
};
