#pragma once

#include "ZnUnknown.h"

// A picture that shaders use.
class ZNKERNEL_API ZnImage : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 119;

  uint32_t GetClassId() override;
  // The first live image of that name, ignoring case.
  static ZnImage *GetImage(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnImage)
};
